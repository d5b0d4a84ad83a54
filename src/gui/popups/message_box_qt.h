// Installs the window side's message-box handler: a QMessageBox with one OK button and the
// application's name as its caption. With TZ608_NONINTERACTIVE=1 in the environment the text is
// printed to standard error instead and the call returns at once, so automated runs never wait
// for a button press.
#pragma once

class QString;
class QWidget;

void InstallQtMessageBoxHandler(QWidget* parent);

// Whether TZ608_NONINTERACTIVE=1: boxes print their text and take their default answer.
bool NonInteractive();

// Asks `question` with OK and Cancel (Cancel the default button), owned by `parent`, with the
// application's name as caption; true for OK. The buttons speak the language of Qt's installed
// translation. With TZ608_NONINTERACTIVE=1 the question is printed and the answer is OK.
bool AskConfirmation(QWidget* parent, const QString& question);
