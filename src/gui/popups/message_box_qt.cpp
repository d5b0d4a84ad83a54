#include "gui/popups/message_box_qt.h"

#include "core/model/settings_model.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <cstdio>

namespace {

// Where a box's text goes; read and set on the GUI thread only.
MessageBoxHandler g_handler;

void ShowText(const std::string& text)
{
    if (g_handler)
        g_handler(text);
    else
        std::fprintf(stderr, "tz608: %s\n", text.c_str());
}

} // namespace

bool NonInteractive()
{
    return qEnvironmentVariable("TZ608_NONINTERACTIVE") == QLatin1String("1");
}

bool AskConfirmation(QWidget* parent, const QString& question)
{
    if (NonInteractive()) {
        std::fprintf(stderr, "%s: %s OK\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(question));
        std::fflush(stderr);
        return true;
    }
    // The box goes with its owner should the utility end while it is up.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, QCoreApplication::applicationName(), question,
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setDefaultButton(QMessageBox::Cancel);
    const int answer = box->exec();
    delete box;
    return answer == QMessageBox::Ok;
}

void InstallQtMessageBoxHandler(QWidget* parent)
{
    // Automated runs set TZ608_NONINTERACTIVE=1: nobody is there to press OK, so the text goes
    // to standard error and the caller goes on at once.
    if (NonInteractive()) {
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

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_handler = std::move(handler);
}

void ShowMessageBox(const Status& status)
{
    if (status)
        return;
    const std::string text = StatusText(status, g_englishUi == 1);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [text] { ShowText(text); }, Qt::QueuedConnection);
        return;
    }
    ShowText(text);
}

void ShowMessageBox(const std::vector<Status>& statuses)
{
    for (const Status& status : statuses)
        ShowMessageBox(status);
}

TellUser TellInMessageBox(std::function<bool()> ended)
{
    return [ended = std::move(ended)](const Status& status) {
        ShowMessageBox(status);
        return !ended();
    };
}
