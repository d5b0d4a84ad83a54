// Answers the next file dialog of a test with a file, or cancels it, once its modal loop runs.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMetaObject>
#include <QTimer>

// Answers the next file dialog with a file (or cancels it) and notes where it opened.
struct FileDialogAnswer {
    explicit FileDialogAnswer(QString file) : file(std::move(file))
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            folder = dialog->directory().absolutePath();
            if (this->file.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(this->file);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    }
    QString file;
    QString folder;
};
