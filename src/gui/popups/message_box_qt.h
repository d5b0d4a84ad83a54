// Installs the window side's message-box handler: a QMessageBox with one OK button and the
// application's name as its caption. With TZ608_NONINTERACTIVE=1 in the environment the text is
// printed to standard error instead and the call returns at once, so automated runs never wait
// for a button press.
#pragma once

#include "core/platform/diag/status.h"

#include <functional>
#include <vector>

class QString;
class QWidget;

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
