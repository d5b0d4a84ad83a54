// The web page item of the main window's header opens the utility's web page in the desktop's
// browser: the maker's page when the build names one, else the help page shipped with the data.
#include "gui/main_window/main_dialog.h"

#include "core/model/settings_model.h"
#include "core/model/web_page.h"
#include "gui/popups/message_box_qt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

void CKPL_DUruvaDlg::OpenWebsite()
{
    const WebPage page = FindWebPage(
        TZ608_WEBSITE_URL, QCoreApplication::applicationFilePath().toStdString(), g_portableRun);
    if (!page.url.empty() && QDesktopServices::openUrl(QUrl(QString::fromStdString(page.url))))
        return;
    const std::string& what = page.url.empty() ? page.path : page.url;
    ShowMessageBox(Status{MessageId::WebPageFailed, {what}});
}
