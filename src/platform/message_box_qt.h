// Installs the window side's message-box handler: a QMessageBox with one OK button and the
// application's name as its caption.
#pragma once

class QWidget;

void InstallQtMessageBoxHandler(QWidget* parent);
