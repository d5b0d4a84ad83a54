// The main window's file dialogs: a profile file to import or export to, and a macro file to
// import or export to (the macro panel's items). Each starts where the last one ended.
#include "gui/main_window/main_dialog.h"

#include "core/config/profile_export.h"
#include "core/config/profile_import.h"
#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/model/settings_model.h"
#include "core/platform/files/default_extension.h"
#include "gui/popups/message_box_qt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

QString CKPL_DUruvaDlg::RunFileDialog(const QString& title, const QString& filter, bool save,
                                      const QString& defaultSuffix)
{
    ClearPressedLook();
    QString folder = QString::fromStdString(g_exeDir);
    if (!g_portableRun) // a portable run keeps its files beside the executable
        folder = m_dialogFolder.isEmpty() ? QDir::homePath() : m_dialogFolder;

    QPointer<QFileDialog> dialog = new QFileDialog(this, title, folder, filter);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setDefaultSuffix(defaultSuffix);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
    delete dialog;
    // The utility may have ended while the dialog was up (an unplug, a signal).
    if (m_destroyed || !accepted || files.isEmpty())
        return {};
    m_dialogFolder = QFileInfo(files.first()).absolutePath();
    if (!save || defaultSuffix.isEmpty())
        return files.first();
    // A dialog of the desktop may hand the name back without the default extension.
    return QString::fromStdString(
        WithDefaultExtension(files.first().toStdString(), defaultSuffix.toStdString()));
}

void CKPL_DUruvaDlg::ImportProfileFromFile()
{
    const bool english = g_englishUi == 1;
    const QString path =
        RunFileDialog(english ? QStringLiteral("Import a profile") : QStringLiteral("导入配置"),
                      QStringLiteral("All Files(*.ini)"), false);
    if (path.isEmpty())
        return;
    const ImportOutcome outcome = ImportProfile(path.toStdString());
    if (outcome.result != ImportResult::Loaded)
        ShowMessageBox(ImportRefusal(outcome, path.toStdString()));
    update();
}

void CKPL_DUruvaDlg::ExportProfileToFile()
{
    const bool english = g_englishUi == 1;
    const QString path =
        RunFileDialog(english ? QStringLiteral("Export the profile") : QStringLiteral("导出配置"),
                      QStringLiteral("All Files(*.ini)"), true, QStringLiteral("ini"));
    if (path.isEmpty())
        return;
    if (const FileStatus saved = ExportProfile(path.toStdString()); !saved)
        ShowMessageBox(ToStatus(saved));
    update();
}

void CKPL_DUruvaDlg::ImportMacros()
{
    StopMacroRecording();
    const bool english = g_englishUi == 1;
    const QString path =
        RunFileDialog(english ? QStringLiteral("Import macros") : QStringLiteral("导入宏"),
                      QStringLiteral("All Files(*.dat)"), false);
    if (path.isEmpty())
        return;
    // A refused file changed nothing: the box is the last thing done.
    if (const Status imported = ImportMacroFile(path.toStdString()); !imported) {
        ShowMessageBox(imported);
        return;
    }
    RefreshMacroPanel();
    update();
}

void CKPL_DUruvaDlg::ExportMacros()
{
    // A dialog needs the keyboard, which a recording holds.
    StopMacroRecording();
    const bool english = g_englishUi == 1;
    const QString path =
        RunFileDialog(english ? QStringLiteral("Export macros") : QStringLiteral("导出宏"),
                      QStringLiteral("All Files(*.dat)"), true, QStringLiteral("dat"));
    if (path.isEmpty())
        return;
    if (const FileStatus written = WriteMacroFile(path.toStdString()); !written)
        ShowMessageBox(ToStatus(written));
}
