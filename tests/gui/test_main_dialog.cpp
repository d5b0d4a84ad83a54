/*
 * Starts the main window over prepared settings folders and checks the globals, title, fonts, tray
 * icon and shutdown that result. The fixture's Init points g_exeDir at a temporary folder, links
 * the skins, writes config.ini if asked and only then runs OnInitDialog, because start-up reads
 * all of these. Tests that need a window which stays open use StartedWindow, which also brings a
 * mouse; without one, start-up ends the utility. The settings are globals shared by the whole
 * process, so a test that checks a default first sets them to something else.
 */
#include "core/device/device_link.h"
#include "core/model/settings_model.h"
#include "gui/main_window/main_dialog.h"
#include "gui/popups/message_box_qt.h"
#include "gui/skin/language_fonts.h"
#include "gui/tray/tray_icon.h"
#include "shipped_skins.h"
#include "started_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// A main window initialised over a config.ini with the given text (none when null).
class MainDialogTest : public testing::Test {
protected:
    // A failed ASSERT here returns from Init alone. The calling test carries on, so its own
    // expectations then fail as well.
    void Init(const char* configText)
    {
        ASSERT_TRUE(m_dir.isValid());
        g_exeDir = m_dir.path().toStdString();
        ASSERT_TRUE(LinkShippedSkins(m_dir.path()));
        if (configText) {
            // The file object ends with this block, which flushes and closes config.ini before
            // OnInitDialog reads it.
            QFile file(m_dir.filePath("config.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(configText);
        }
        CloseMouseChannels(); // as in a fresh process, whatever windows earlier tests started
        ASSERT_TRUE(m_dialog.OnInitDialog());
    }

    // Declared before the dialog and so destroyed after it: the folder still exists while the
    // dialog is torn down.
    QTemporaryDir m_dir;
    CKPL_DUruvaDlg m_dialog;
};

TEST(MainDialogTitle, FollowsTheLanguageOfConfigIni)
{
    // 257 is 0x101, whose low byte is 1, so the title is English. 2 is neither 0 nor 1 and gives
    // the Chinese title, as does a folder without config.ini.
    const struct {
        const char* config;
        const char* title;
    } cases[] = {
        {"[Init]\nVER_SEL=1\n", "TZ-608 GAMING MOUSE"},
        {"[Init]\nVER_SEL=0\n", "TZ-608游戏鼠标驱动"},
        {"[Init]\nVER_SEL=257\n", "TZ-608 GAMING MOUSE"}, // the low byte counts
        {"[Init]\nVER_SEL=2\n", "TZ-608游戏鼠标驱动"},
        {nullptr, "TZ-608游戏鼠标驱动"},
    };
    for (const auto& c : cases) {
        // Each case gets its own dialog and folder, so no case starts from what an earlier one
        // loaded or wrote.
        CKPL_DUruvaDlg dialog;
        QTemporaryDir dir;
        g_exeDir = dir.path().toStdString();
        ASSERT_TRUE(LinkShippedSkins(dir.path()));
        if (c.config) {
            QFile file(dir.filePath("config.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.config);
        }
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title)) << (c.config ? c.config : "-");
    }
}

TEST_F(MainDialogTest, WithoutConfigIniItStartsChineseWithTheBuiltInProfileAsProfileOne)
{
    // Each global set here differs from the default expected below, so a value that start-up
    // forgets to reset is noticed.
    g_englishUi = 1;
    g_curConfig = 3;
    g_macroMode2 = 1;
    for (auto& function : g_buttonFunction)
        function = 0;
    g_deviceEventPending = 1;
    g_macroStopRequest = 1;
    Init(nullptr);

    EXPECT_EQ(g_englishUi, 0);
    EXPECT_EQ(g_curConfig, 1);
    // Indexed by button. Buttons 3 and 4 hold codes 5 and 4, so the codes do not simply count
    // upwards.
    const int functions[7] = {1, 2, 3, 5, 4, 6, 13};
    for (int button = 0; button < 7; ++button)
        EXPECT_EQ(g_buttonFunction[button], functions[button]) << button;
    // Step numbers of the DPI bar, not DPI values.
    const int steps[4] = {3, 6, 8, 10};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(g_dpiSet[level], steps[level]) << level;
        EXPECT_EQ(g_dpiEnabled[level], 1) << level;
    }
    EXPECT_EQ(g_dpiLevel, 0);
    EXPECT_EQ(g_pointerSpeed, 4);
    EXPECT_EQ(g_fireTime, 50);
    EXPECT_EQ(g_macroMode2, 0);
    EXPECT_EQ(g_deviceEventPending, 0);
    EXPECT_EQ(g_macroStopRequest, 0);
    const std::string folder = m_dir.path().toStdString();
    EXPECT_EQ(g_configPath, folder + "/config.ini");
    EXPECT_EQ(g_skinDir, folder + "/skins");
    EXPECT_EQ(g_macroFilePath, folder + "/Macro_CN.dat");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("config.ini")))
        << "start-up without a mouse writes nothing";
}

TEST_F(MainDialogTest, LoadsTheCurrentProfileNamedByCurConfig)
{
    // Config1 gives other values for the same keys, DPI_LEVEL 1 and K0 2. Reading the wrong
    // section would therefore show up as level 1 or function 2 in place of 2 and 41.
    Init("[Init]\nCurConfig=3\nVER_SEL=1\n[Config1]\nDPI_LEVEL=1\nK0=2\n"
         "[Config3]\nDPI_LEVEL=2\nK0=41\nK1=1\nDPI_SET2=9\nDPI_SET_EN2=1\nFIRE_TIME=120\n");
    EXPECT_EQ(g_curConfig, 3);
    EXPECT_EQ(g_englishUi, 1);
    EXPECT_EQ(g_dpiLevel, 2);
    EXPECT_EQ(g_buttonFunction[0], 41);
    EXPECT_EQ(g_dpiSet[2], 9);
    EXPECT_EQ(g_dpiEnabled[2], 1);
    EXPECT_EQ(g_fireTime, 120);
}

TEST_F(MainDialogTest, IsABorderlessWindow)
{
    Init(nullptr);
    EXPECT_TRUE(m_dialog.isWindow());
    EXPECT_TRUE(m_dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(m_dialog.windowIcon().isNull());
}

TEST_F(MainDialogTest, TextFontsResolveToInstalledFontsThatDrawTheirLanguage)
{
    Init(nullptr);
    EXPECT_EQ(g_fontEnglish.pixelSize(), 14);
    EXPECT_EQ(g_fontEnglish.weight(), QFont::Normal);
    EXPECT_EQ(g_fontChinese.pixelSize(), 12);
    EXPECT_EQ(g_fontChinese.weight(), QFont::Normal);

    // QFont holds only what was asked for. QFontInfo tells which installed font was matched, so
    // this catches a silent substitution by a proportional font.
    const QFontInfo english(g_fontEnglish);
    EXPECT_TRUE(english.fixedPitch()) << english.family().toStdString();
    const QFontMetrics englishMetrics(g_fontEnglish);
    // Measures what the pitch flag claims: four narrow letters must take as much room as four wide
    // ones.
    EXPECT_EQ(englishMetrics.horizontalAdvance(QStringLiteral("iiii")),
              englishMetrics.horizontalAdvance(QStringLiteral("WWWW")));

    const QFontMetrics chinese(g_fontChinese);
    for (const char32_t character : {U'鼠', U'标', U'驱', U'动'})
        EXPECT_TRUE(chinese.inFontUcs4(character))
            << QFontInfo(g_fontChinese).family().toStdString() << " lacks " << uint32_t(character);
}

TEST(MainDialogShow, ShowAndRestoreBringsBackAHiddenOrMinimisedWindow)
{
    StartedWindow window;
    ASSERT_TRUE(window.Start());
    CKPL_DUruvaDlg& dialog = window.dialog;
    // Minimised and hidden are separate window states, so each is entered and undone on its own.
    dialog.showMinimized();
    dialog.ShowAndRestore();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isMinimized());

    dialog.hide();
    dialog.ShowAndRestore();
    EXPECT_TRUE(dialog.isVisible());
}

TEST(MainDialogShow, TheTrayIconsClickDoubleClickAndShowItemBringBackTheWindow)
{
    StartedWindow window;
    ASSERT_TRUE(window.Start());
    CKPL_DUruvaDlg& dialog = window.dialog;
    CTrayIcon& tray = *dialog.TrayIcon();
    // The tip is the title of the language the window started in.
    EXPECT_EQ(tray.Icon()->toolTip(), g_englishUi == 1 ? QStringLiteral("TZ-608 GAMING MOUSE")
                                                       : QStringLiteral("TZ-608游戏鼠标驱动"));
    // The lambdas run later, in the loop, and hold references to the tray icon. The show item is
    // found by position, so it has to stay first in the menu.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"click", [&] { emit tray.Icon()->activated(QSystemTrayIcon::Trigger); }},
        {"double click", [&] { emit tray.Icon()->activated(QSystemTrayIcon::DoubleClick); }},
        {"show item", [&] { tray.Menu()->actions().at(0)->trigger(); }},
    };
    for (const auto& [name, request] : requests) {
        // Every round starts hidden, so the window being visible at its end is due to this request
        // and not to the one before.
        dialog.hide();
        // The click that opens the icon's menu brings nothing back.
        emit tray.Icon()->activated(QSystemTrayIcon::Context);
        EXPECT_FALSE(dialog.isVisible()) << name;
        request();
        EXPECT_TRUE(dialog.isVisible()) << name;
    }
}

TEST(MainDialogClose, ClosingTheWindowEndsTheUtilityWithTheExitReport)
{
    StartedWindow window;
    ASSERT_TRUE(window.Start());
    CKPL_DUruvaDlg& dialog = window.dialog;
    const auto& mouse = window.mouse;
    dialog.show();
    // Without this starting value the wait below could succeed on a report that was sent before
    // the close.
    ASSERT_EQ(mouse->State()["exited"], "0");

    dialog.close();
    EXPECT_TRUE(dialog.IsDestroyed());
    EXPECT_FALSE(dialog.isVisible());
    // Polled, because the report need not have reached the mouse by the time close() returns.
    EXPECT_TRUE(WaitUntil([&] { return mouse->State()["exited"] == "1"; }));
}

TEST_F(MainDialogTest, WithoutAMouseStartUpEndsTheUtilityBeforeItsEventLoopRuns)
{
    Init(nullptr);
    EXPECT_TRUE(m_dialog.IsDestroyed());
    EXPECT_FALSE(m_dialog.isVisible());

    // Guards against a loop that nobody ends. A single-shot timer is inactive once it has fired,
    // so if it is still active after exec() the loop ended for another reason, within the five
    // seconds.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &QCoreApplication::quit);
    deadline.start(5000);
    QCoreApplication::exec();
    EXPECT_TRUE(deadline.isActive()) << "the event loop ran on";

    m_dialog.ShowAndRestore(); // a request that arrives after the end shows nothing
    EXPECT_FALSE(m_dialog.isVisible());
}

TEST(MessageBoxHandler, NonInteractiveRunsPrintTheTextAndGoOnAtOnce)
{
    // Stays set while the handler is installed and while it is used. Both the variable and the
    // handler are removed afterwards, so later tests do not inherit them.
    qputenv("TZ608_NONINTERACTIVE", "1");
    InstallQtMessageBoxHandler(nullptr);
    testing::internal::CaptureStderr();
    ShowMessageBox(Status{MessageId::ConfigFileMissing});
    const std::string printed = testing::internal::GetCapturedStderr();
    qunsetenv("TZ608_NONINTERACTIVE");
    SetMessageBoxHandler(nullptr);
    EXPECT_NE(printed.find("找不到配置文件"), std::string::npos) << printed;
}

} // namespace
