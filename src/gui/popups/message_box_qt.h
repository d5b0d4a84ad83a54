// The window's message boxes. The core answers with statuses and shows nothing; the window shows
// them here: a QMessageBox with one OK button and the application's name as its caption, only
// ever on the GUI thread. With TZ608_NONINTERACTIVE=1 in the environment the text is printed to
// standard error instead and the call returns at once, so automated runs never wait for a button
// press.
#pragma once

#include "core/platform/diag/status.h"

#include <functional>
#include <string>
#include <vector>

class QString;
class QWidget;

// Where the text of a box goes. Until InstallQtMessageBoxHandler (or without any handler) it is
// printed to standard error under "tz608:"; tests install their own to see what would be shown.
// Set on the GUI thread.
using MessageBoxHandler = std::function<void(const std::string& text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Installs the real boxes, owned by `parent` (the main window), or the standard-error lines of
// TZ608_NONINTERACTIVE=1.
void InstallQtMessageBoxHandler(QWidget* parent);

// Shows the status's message in the interface language (g_englishUi); nothing for success. A box
// is only ever shown on the GUI thread: asked for from another thread, it is queued there and
// the call returns at once.
void ShowMessageBox(const Status& status);
// Each status of the list, in order.
void ShowMessageBox(const std::vector<Status>& statuses);

// For the core's sequences: shows each status in a box and answers whether to go on, which is
// while `ended` says the utility has not ended.
TellUser TellInMessageBox(std::function<bool()> ended);

// Whether TZ608_NONINTERACTIVE=1: boxes print their text and take their default answer.
bool NonInteractive();

// Asks `question` with OK and Cancel (Cancel the default button), owned by `parent`, with the
// application's name as caption; true for OK. The buttons speak the language of Qt's installed
// translation. With TZ608_NONINTERACTIVE=1 the question is printed and the answer is OK.
bool AskConfirmation(QWidget* parent, const QString& question);
