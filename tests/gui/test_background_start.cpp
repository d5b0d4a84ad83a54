// The background start (tz608 --background, as at login) without a mouse: it waits for one, and
// its tray icon is there from the start, so the window is always one click away.
#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "core/session/hot_plug.h"
#include "gui/main_window/main_dialog.h"
#include "gui/tray/tray_icon.h"
#include "shipped_skins.h"

#include <QDir>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BackgroundStart, WithoutAMouseTheTrayIconIsThereFromTheStart)
{
    // No virtual mouse of an earlier test may be found.
    const QString mice = QString::fromLocal8Bit(qgetenv("TZ608_VIRTUAL_DIR"));
    for (const QString& name : QDir(mice).entryList({"*.sock"}, QDir::System))
        QFile::remove(mice + '/' + name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(LinkShippedSkins(folder.path()));
    g_exeDir = folder.path().toStdString();
    CloseMouseChannels();
    g_backgroundStart = true;
    {
        CKPL_DUruvaDlg dialog;
        dialog.OnInitDialog();
        EXPECT_FALSE(dialog.IsDestroyed()) << "it waits for the mouse";
        EXPECT_FALSE(dialog.StartFailed());
        EXPECT_EQ(g_devicePresent, 0);
        EXPECT_TRUE(dialog.TrayIcon()->Icon()->isVisible());
    }
    g_backgroundStart = false;
    CloseMouseChannels();
}
