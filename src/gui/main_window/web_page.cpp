// The web page item of the main window's header opens the utility's web page in the desktop's
// browser.
#include "gui/main_window/main_dialog.h"

#include <QDesktopServices>
#include <QUrl>

void CKPL_DUruvaDlg::OpenWebsite()
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(TZ608_WEBSITE_URL)));
}
