// What the main window opens outside itself: a profile file to import or export to, and the web
// page.
#include "gui/app/main_dialog.h"

#include "core/config/profile_export.h"
#include "core/config/profile_import.h"
#include "core/model/settings_model.h"
#include "core/platform/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

// A portable run keeps its files beside the executable.
bool IsPortableRun()
{
    return QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() ==
           QFileInfo(QString::fromStdString(g_exeDir)).canonicalFilePath();
}

} // namespace

QString CKPL_DUruvaDlg::ProfileDialogFolder() const
{
    if (IsPortableRun())
        return QString::fromStdString(g_exeDir);
    return m_profileFolder.isEmpty() ? QDir::homePath() : m_profileFolder;
}

namespace {

// Runs a profile file dialog; the chosen file, or none when it was cancelled.
QString ChooseProfileFile(QWidget* owner, const QString& title, const QString& folder,
                          QFileDialog::AcceptMode mode)
{
    QPointer<QFileDialog> dialog =
        new QFileDialog(owner, title, folder, QStringLiteral("All Files(*.ini)"));
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) {
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(QStringLiteral("ini"));
    }
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
    delete dialog;
    return accepted && !files.isEmpty() ? files.first() : QString();
}

} // namespace

void CKPL_DUruvaDlg::ImportProfileFromFile()
{
    ClearPressedLook();
    const bool english = g_englishUi == 1;
    const QString path = ChooseProfileFile(
        this, english ? QStringLiteral("Import a profile") : QStringLiteral("导入配置"),
        ProfileDialogFolder(), QFileDialog::AcceptOpen);
    // The utility may have ended while the dialog was up (an unplug, a signal).
    if (m_destroyed || path.isEmpty())
        return;

    m_profileFolder = QFileInfo(path).absolutePath();
    const ImportResult result = ImportProfile(path.toStdString());
    if (result != ImportResult::Loaded)
        ShowMessageBox(ImportRefusalMessage(result, path.toStdString(), english));
    update();
}

void CKPL_DUruvaDlg::ExportProfileToFile()
{
    ClearPressedLook();
    const bool english = g_englishUi == 1;
    const QString chosen = ChooseProfileFile(
        this, english ? QStringLiteral("Export the profile") : QStringLiteral("导出配置"),
        ProfileDialogFolder(), QFileDialog::AcceptSave);
    if (m_destroyed || chosen.isEmpty())
        return;

    // A dialog of the desktop may hand the name back without the default extension.
    const std::string path = WithIniExtension(chosen.toStdString());
    m_profileFolder = QFileInfo(chosen).absolutePath();
    if (const FileStatus saved = ExportProfile(path); !saved)
        ShowMessageBox(FileStatusMessage(saved, english));
    update();
}

void CKPL_DUruvaDlg::OpenWebsite()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(TZ608_WEBSITE_URL)));
}
