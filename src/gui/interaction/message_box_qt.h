// Installs the window side's message-box handler: a QMessageBox with one OK button and the
// application's name as its caption. With TZ608_NONINTERACTIVE=1 in the environment the text is
// printed to standard error instead and the call returns at once, so automated runs never wait
// for a button press.
#pragma once

class QWidget;

void InstallQtMessageBoxHandler(QWidget* parent);
