#include "gui/tray/tray_icon.h"

#include "core/config/autostart.h"
#include "core/model/settings_model.h"
#include "core/session/exit_driver.h"
#include "gui/popups/app_profiles_dialog.h"
#include "gui/popups/message_box_qt.h"
#include "gui/popups/owner_drawn_menu.h"
#include "gui/skin/app_icon.h"
#include "gui/skin/x11_window.h"
#include "gui/tray/status_notifier_item.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The process's one item, which TrayAvailable asks.
CStatusNotifierItem* s_item = nullptr;
// Whether Qt's icon is one an XEmbed tray docks. Qt chooses its kind once, when the first icon
// is made: where a StatusNotifierItem host ran then, it is a status-notifier item of Qt's own,
// which stays hidden for ours.
bool s_qtIconDocks = true;

} // namespace

CTrayIcon::CTrayIcon(QWidget* window)
    : QObject(window), m_menu(new QMenu), m_show(m_menu->addAction(QString())),
      m_exit(m_menu->addAction(QString())), m_icon(new QSystemTrayIcon(this))
{
    m_login = m_menu->addAction(QString());
    m_login->setCheckable(true);
    m_apps = m_menu->addAction(QString());
    m_menu->addSeparator();
    m_about = m_menu->addAction(QString());
    // Qt draws the menu itself where the tray is an XEmbed one; a StatusNotifierItem host draws
    // its own.
    ApplyOwnerDrawnLook(m_menu);
    const QIcon& icon = AppIcon();
    m_icon->setIcon(icon);
    m_icon->setContextMenu(m_menu);
    m_icon->setToolTip(window->windowTitle());
    connect(window, &QWidget::windowTitleChanged, m_icon, &QSystemTrayIcon::setToolTip);
    m_item = new CStatusNotifierItem(m_menu, icon, this);
    s_item = m_item;
    s_qtIconDocks = !m_item->HostPresent();
    m_item->SetToolTip(window->windowTitle());
    connect(window, &QWidget::windowTitleChanged, m_item, &CStatusNotifierItem::SetToolTip);
    connect(m_item, &CStatusNotifierItem::activated, this, &CTrayIcon::showWindowRequested);
    connect(m_item, &CStatusNotifierItem::hostPresenceChanged, this, &CTrayIcon::ShowWhereWanted);

    connect(m_show, &QAction::triggered, this, &CTrayIcon::showWindowRequested);
    connect(m_exit, &QAction::triggered, window, [] { ExitDriver(); });
    connect(m_login, &QAction::triggered, window, [this](bool on) {
        SetStartAtLogin(on);
        m_login->setChecked(AutostartEntryExists());
    });
    // tz608ctl may have switched it meanwhile.
    connect(m_menu, &QMenu::aboutToShow, this,
            [this] { m_login->setChecked(AutostartEntryExists()); });
    connect(m_about, &QAction::triggered, window, [window] { ShowAboutBox(window); });
    connect(m_apps, &QAction::triggered, window, [window] { CAppProfilesDialog::Show(window); });
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit showWindowRequested();
            });
    m_login->setChecked(AutostartEntryExists());
    Retranslate();
}

CTrayIcon::~CTrayIcon()
{
    if (s_item == m_item)
        s_item = nullptr;
    delete m_item; // before the menu it exports
    delete m_menu; // a menu has no parent window: the tray icon does not own it
}

void CTrayIcon::AddTrayIcon()
{
    m_wanted = true;
    ShowWhereWanted();
}

void CTrayIcon::RemoveTrayIcon()
{
    m_wanted = false;
    ShowWhereWanted();
}

void CTrayIcon::ShowWhereWanted()
{
    // The item stays with the watcher even without a host, so that a host that starts later
    // finds it there; Qt's icon stands in while no host shows the item.
    m_item->SetShown(m_wanted);
    const bool qtIcon = m_wanted && s_qtIconDocks && !m_item->HostPresent();
    if (qtIcon != m_icon->isVisible())
        m_icon->setVisible(qtIcon);
}

void CTrayIcon::Retranslate()
{
    const bool english = g_englishUi == 1;
    m_show->setText(english ? QStringLiteral("Show Window") : QStringLiteral("显示窗口   "));
    m_exit->setText(english ? QStringLiteral("Exit Driver") : QStringLiteral("关闭驱动"));
    m_login->setText(english ? QStringLiteral("Start at login") : QStringLiteral("登录时启动"));
    m_apps->setText(english ? QStringLiteral("Application profiles…")
                            : QStringLiteral("应用程序配置…"));
    // The owner-drawn look shows no mnemonics, so the texts carry none.
    m_about->setText(english ? QStringLiteral("About KPL_DUruva...")
                             : QStringLiteral("关于 KPL_DUruva..."));
}

void SetStartAtLogin(bool on)
{
    if (SetAutostart(on, QCoreApplication::applicationFilePath().toStdString()))
        return;
    const std::string reason = std::strerror(errno);
    ShowMessageBox(Status{MessageId::AutostartFailed, {AutostartEntryPath(), reason}});
}

bool TrayAvailable()
{
    // Asked afresh: a host may have come or gone since the watcher last said so.
    return (s_item && s_item->AskHostPresenceNow()) || (s_qtIconDocks && XEmbedTrayPresent());
}

void ShowAboutBox(QWidget* window)
{
    const QString caption = QStringLiteral("About KPL_DUruva");
    const QString text =
        QStringLiteral("KPL_DUruva Version 1.0\n") +
        (g_englishUi == 1 ? QStringLiteral("Configuration utility for the TZ-608 gaming mouse")
                          : QStringLiteral("TZ-608游戏鼠标配置程序"));
    if (NonInteractive()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        std::fflush(stderr);
        return;
    }
    // Owned by the window, and gone with it should the utility end while the box is up.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, window);
    box->exec();
    delete box;
}
