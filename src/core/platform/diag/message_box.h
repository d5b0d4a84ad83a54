// The one way core code shows the user an error: a message box with one OK button and the
// application's name as its caption. The window side installs a handler that shows a real
// box; tests and command-line tools install their own. Without a handler the text goes to
// standard error.
#pragma once

#include <functional>
#include <string>

using MessageBoxHandler = std::function<void(const std::string& text)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
void ShowMessageBox(const std::string& text);
