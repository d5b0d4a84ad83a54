#include "gui/interaction/message_box_qt.h"

#include "core/platform/message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <cstdio>

void InstallQtMessageBoxHandler(QWidget* parent)
{
    // Automated runs set TZ608_NONINTERACTIVE=1: nobody is there to press OK, so the text goes
    // to standard error and the caller goes on at once.
    if (qEnvironmentVariable("TZ608_NONINTERACTIVE") == QLatin1String("1")) {
        SetMessageBoxHandler([](const std::string& text) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         text.c_str());
            std::fflush(stderr);
        });
        return;
    }
    QPointer<QWidget> owner(parent);
    SetMessageBoxHandler([owner](const std::string& text) {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                        QString::fromStdString(text), QMessageBox::Ok, owner.data());
        box.exec();
    });
}
