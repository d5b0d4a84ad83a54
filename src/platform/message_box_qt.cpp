/*
 * Routes message texts to a modal Qt box that blocks the caller until it is dismissed.
 */
#include "platform/message_box_qt.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

void InstallQtMessageBoxHandler(QWidget* parent)
{
    // The handler may outlive parent; the QPointer then reads null and the box opens without an
    // owner.
    QPointer<QWidget> owner(parent);
    SetMessageBoxHandler([owner](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        QString::fromStdString(text), QMessageBox::Ok, owner.data());
        box.exec();
    });
}
