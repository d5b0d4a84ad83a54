// What the main window opens outside itself: a profile file to import or export to, and the web
// page.
#include "gui/main_window/main_dialog.h"

#include "core/config/profile_export.h"
#include "core/config/profile_import.h"
#include "core/model/settings_model.h"
#include "core/model/web_page.h"
#include "core/platform/files/default_extension.h"
#include "core/platform/diag/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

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
    const ImportResult result = ImportProfile(path.toStdString());
    if (result != ImportResult::Loaded)
        ShowMessageBox(ImportRefusalMessage(result, path.toStdString(), english));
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
        ShowMessageBox(FileStatusMessage(saved, english));
    update();
}

void CKPL_DUruvaDlg::OpenWebsite()
{
    const WebPage page = FindWebPage(
        TZ608_WEBSITE_URL, QCoreApplication::applicationFilePath().toStdString(), g_portableRun);
    if (!page.url.empty() && QDesktopServices::openUrl(QUrl(QString::fromStdString(page.url))))
        return;
    const std::string& what = page.url.empty() ? page.path : page.url;
    ShowMessageBox(g_englishUi == 1 ? "Could not open " + what + "." : "无法打开 " + what + "。");
}
