// The window shell, driven by clicks on the real window: reset after its confirmation (and
// nothing at all without it, or when the utility ends under it), export and import through the
// file dialogs, the language switch and closing without a tray.
#include "../e2e/sim_log.h"
#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/platform/hid/hid.h"
#include "core/session/exit_driver.h"
#include "core/skin/pointer_actions.h"
#include "file_dialog_answer.h"
#include "gui/popups/message_box_qt.h"
#include "gui/tray/tray_icon.h"
#include "masked_image.h"
#include "pointer_fixture.h"
#include "skin_items.h"
#include "test_support.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// SetUp waits for this many reports before a test begins, and a reset is expected to send the same
// number again.
constexpr size_t ALL_SETTINGS_REPORTS = 14;
const std::string EXIT_REPORT = "07 20 00 00 00 00 00 00 00";

// Every test starts with the start-up reports already in the simulator's log, so what it causes
// itself begins at index m_startReports of Reports(). A test that expects nothing to be sent uses
// SendBarrier, because an empty stretch of log alone could also mean that a report is still on its
// way.
class WindowShell : public PointerTest {
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        // Message texts are collected here, so a test can assert that there was none or look into
        // the one that came.
        SetMessageBoxHandler([this](const std::string& text) { m_messages.push_back(text); });
        // Without this wait m_startReports could be taken halfway through the start-up reports,
        // and the rest would count as sent by the test.
        ASSERT_TRUE(WaitForReports(ALL_SETTINGS_REPORTS));
        m_startReports = Reports().size();
    }
    void TearDown() override
    {
        // The handler captures this, so it has to go before the fixture is destroyed.
        SetMessageBoxHandler({});
        PointerTest::TearDown();
    }

    static std::string LogPath()
    {
        return qEnvironmentVariable("TZ608_VIRTUAL_DIR").toStdString() + "/sim.log";
    }
    static std::vector<std::string> Reports() { return Features(LogPath()); }

    // Sends a report that the utility never sends, over a connection of its own, and waits for
    // it in the log: whatever the window sent before it is logged before it. Returns it as the
    // log shows it.
    std::string SendBarrier()
    {
        // The nine bytes below as the log prints them; the seven that the array leaves out are
        // zero. Use it once per test: with a barrier already last in the log, the wait would end
        // before the new one is logged.
        const std::string barrier = "07 7E 00 00 00 00 00 00 00";
        const HidHandle channel =
            HidOpen("virtual:" + m_window.mouse->SocketPath() + "#col04", HidAccess::Write);
        const uint8_t report[9] = {0x07, 0x7E};
        EXPECT_EQ(HidSetFeature(channel, report, sizeof report), 9) << "the length sent";
        HidClose(channel);
        EXPECT_TRUE(WaitUntil([&] { return !Reports().empty() && Reports().back() == barrier; }));
        return barrier;
    }
    static bool WaitForReports(size_t count)
    {
        return WaitUntil([&] { return Reports().size() >= count; });
    }

    // Calls act with the next modal window of type T once it is up, while a click runs its loop.
    template <typename T> void WhenModal(std::function<void(T*)> act)
    {
        // The click that opens a modal window does not return until that window closes, so this
        // must be armed before the click. The timer then fires inside the modal loop, every 10 ms,
        // until a window of type T is the active one.
        auto* timer = new QTimer(&Dialog());
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, since act may process events itself and a further tick
                // would call it a second time.
                timer->stop();
                timer->deleteLater();
                act(modal);
            }
        });
        timer->start(10);
    }
    void Answer(QMessageBox::StandardButton button)
    {
        // The button has to be one the box really has; QMessageBox::button returns null for
        // others.
        WhenModal<QMessageBox>([button](QMessageBox* box) { box->button(button)->click(); });
    }
    // A user macro file of the user's own, with one macro.
    void AddTestMacroFile()
    {
        MacroRecord record{};
        SetMacroName(record, u"mine");
        record.repeatCount = 1;
        // WriteMacroFile gets only a path, so the macro goes through the global table and its
        // count.
        g_macros[0] = record;
        g_macroCount = 1;
        ASSERT_TRUE(WriteMacroFile(File("Macro_EN.dat")));
    }

    // The raw bytes, so that comparing two of them notices any change and not only changed values.
    std::string Config() const { return ReadWholeFile(ConfigPath().toStdString()); }
    std::string File(const char* name) const
    {
        return m_window.folder.filePath(QString::fromLatin1(name)).toStdString();
    }

    std::vector<std::string> m_messages;
    size_t m_startReports = 0;
};

TEST_F(WindowShell, ResetAfterOkRestoresEveryProfileAndTheMacrosAndSendsThem)
{
    // The names used below, Macro_EN.dat and CfgReset_EN5, are those of the English interface.
    ASSERT_EQ(g_englishUi, 1);
    // A value that differs from the reset one in every profile, so that a profile the reset skips
    // is noticed.
    for (const char* section : {"Config1", "Config2", "Config3", "Config4", "Config5"})
        WriteProfileString(ConfigPath().toStdString(), section, "FIRE_TIME", "1");
    AddTestMacroFile();

    Answer(QMessageBox::Ok);
    Click(Layout::Main, MainItem::RESET);
    ASSERT_FALSE(Dialog().IsDestroyed());
    // Profile 1 is checked against a literal, the other four against the section each is restored
    // from. Only the fifth of these carries the language in its name.
    EXPECT_EQ(ConfigValue("Config1", "FIRE_TIME"), "50");
    for (const auto& [profile, reset] : {std::pair{"Config2", "CfgReset2"},
                                         {"Config3", "CfgReset3"},
                                         {"Config4", "CfgReset4"},
                                         {"Config5", "CfgReset_EN5"}})
        EXPECT_EQ(ConfigValue(profile, "FIRE_TIME"), ConfigValue(reset, "FIRE_TIME")) << profile;

    // The user macro file now holds the default macros.
    auto defaults = std::make_unique<MacroTable>();
    std::atomic<int16_t> defaultCount = 0;
    ReadMacroFile(DefaultMacroFilePath(true), *defaults, defaultCount, MAX_USER_MACROS);
    auto written = std::make_unique<MacroTable>();
    std::atomic<int16_t> writtenCount = 0;
    ReadMacroFile(File("Macro_EN.dat"), *written, writtenCount, MAX_USER_MACROS);
    // With no default macros the loop below would compare nothing and still pass.
    ASSERT_GT(defaultCount, 0);
    ASSERT_EQ(writtenCount, defaultCount);
    for (int i = 0; i < defaultCount; ++i)
        EXPECT_EQ(MacroName((*written)[i]), MacroName((*defaults)[i]));

    // The log is cut at m_startReports: with 14 reports at start-up this waits for 28, then
    // compares 14 to 27 with 0 to 13. The first half was sent before FIRE_TIME was overwritten, so
    // it shows the untouched settings.
    ASSERT_TRUE(WaitForReports(m_startReports + ALL_SETTINGS_REPORTS));
    const std::vector<std::string> sent = Reports();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + m_startReports, sent.end()),
              std::vector<std::string>(sent.begin(), sent.begin() + m_startReports))
        << "profile 1 again, as reset";
}

TEST_F(WindowShell, ACancelledResetChangesNoByte)
{
    AddTestMacroFile();
    // Taken after the macro file is written, so both copies show the state just before the click.
    const std::string config = Config();
    const std::string macros = ReadWholeFile(File("Macro_EN.dat"));
    Answer(QMessageBox::Cancel);
    Click(Layout::Main, MainItem::RESET);
    EXPECT_EQ(Config(), config);
    EXPECT_EQ(ReadWholeFile(File("Macro_EN.dat")), macros);
    const std::string barrier = SendBarrier();
    const std::vector<std::string> sent = Reports();
    // The barrier has to be the single entry after the start-up reports; anything the cancelled
    // reset had sent would stand before it.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + m_startReports, sent.end()),
              std::vector<std::string>{barrier})
        << "nothing reached the mouse before the barrier";
}

TEST_F(WindowShell, AnEndUnderTheConfirmationEndsTheReset)
{
    const std::string config = Config();
    // The mouse is unplugged, or the tray's Exit chosen, while the question is up; even an OK
    // given after that must not reset. (In the utility the end also ends the box's loop; these
    // tests run no application loop for it to end.)
    WhenModal<QMessageBox>([](QMessageBox* box) {
        // Runs inside the box's own loop, so the reset code is still waiting for its answer when
        // the window ends, and gets OK afterwards.
        ExitDriver();
        box->button(QMessageBox::Ok)->click();
    });
    Click(Layout::Main, MainItem::RESET);
    EXPECT_TRUE(Dialog().IsDestroyed());
    EXPECT_EQ(Config(), config);
    // The exit report has to be in the log before the barrier is sent, because the check below
    // relies on their order.
    ASSERT_TRUE(WaitUntil([] { return !Reports().empty() && Reports().back() == EXIT_REPORT; }));
    const std::string barrier = SendBarrier();
    const std::vector<std::string> sent = Reports();
    // Guards the index size() - 2 below.
    ASSERT_GE(sent.size(), 2u);
    // The barrier is last, so the exit report must be directly before it; a report sent after the
    // end would stand between the two.
    EXPECT_EQ(sent[sent.size() - 2], EXIT_REPORT) << "nothing may follow the exit report";
}

TEST_F(WindowShell, ExportThenImportRestoresTheSettings)
{
    g_fireTime = 123;
    g_macroMode2 = 1;
    g_buttonFunction[3] = 22;
    // The name is given without an extension, yet the file is looked for as exported.ini: the
    // export has to add it.
    FileDialogAnswer noExtension(QString::fromStdString(File("exported")));
    Click(Layout::Main, MainItem::EXPORT);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(GetProfileString(File("exported.ini"), "Config7", "FIRE_TIME", "", 8), "123");
    // The exported section belongs in the chosen file only and must not be left behind in the
    // utility's own configuration.
    EXPECT_EQ(Config().find("[Config7]"), std::string::npos);

    // All three values are changed again, so the checks below pass only if the import brings back
    // 123, 1 and 22.
    g_fireTime = 1;
    g_macroMode2 = 0;
    g_buttonFunction[3] = 1;
    FileDialogAnswer exported(QString::fromStdString(File("exported.ini")));
    Click(Layout::Main, MainItem::IMPORT);
    EXPECT_EQ(g_fireTime, 123);
    EXPECT_EQ(g_macroMode2, 1);
    EXPECT_EQ(g_buttonFunction[3], 22);
    EXPECT_EQ(Reports().size(), m_startReports) << "an import is not sent";
}

TEST_F(WindowShell, AFailedExportSaysSo)
{
    // The folder "missing" is never created, so the file cannot be written there.
    FileDialogAnswer inNoFolder(QString::fromStdString(File("missing/exported.ini")));
    Click(Layout::Main, MainItem::EXPORT);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("exported.ini"), std::string::npos) << m_messages[0];
}

TEST_F(WindowShell, TheLanguageButtonsSwitchTextsTitleMenusAndMacros)
{
    ASSERT_EQ(g_englishUi, 1);
    // The expected macro count is read from this copy rather than written out, so the test holds
    // whatever the shipped file contains.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TZ608_OUTPUT_DIR "/Macro_CN.dat"),
                            QString::fromStdString(File("Macro_CN.dat"))));
    std::atomic<int16_t> chineseCount = 0;
    auto table = std::make_unique<MacroTable>();
    ReadMacroFile(File("Macro_CN.dat"), *table, chineseCount, MAX_USER_MACROS);
    // The pointer is put at the same point before each of the three pictures, so that hover
    // drawing cannot make them differ.
    Move(QPointF(0, 0));
    const QImage english = InsideMask(Dialog().grab().toImage(), Dialog().mask());

    Click(Layout::Main, MainItem::CHINESE);
    EXPECT_EQ(ConfigValue("Init", "VER_SEL"), "0");
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("TZ-608游戏鼠标驱动"));
    EXPECT_EQ(Dialog().TrayIcon()->Icon()->toolTip(), QStringLiteral("TZ-608游戏鼠标驱动"));
    // This list is used again after the switch back to English, so the menu has to keep its
    // actions and change their texts in place.
    const QList<QAction*> actions = Dialog().TrayIcon()->Menu()->actions();
    ASSERT_GE(actions.size(), 2);
    // The trailing spaces are part of the expected label.
    EXPECT_EQ(actions[0]->text(), QStringLiteral("显示窗口   "));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("关闭驱动"));
    EXPECT_EQ(g_macroCount, chineseCount);
    Move(QPointF(0, 0));
    EXPECT_NE(InsideMask(Dialog().grab().toImage(), Dialog().mask()), english);

    Click(Layout::Main, MainItem::ENGLISH);
    EXPECT_EQ(ConfigValue("Init", "VER_SEL"), "1");
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("TZ-608 GAMING MOUSE"));
    EXPECT_EQ(Dialog().TrayIcon()->Icon()->toolTip(), QStringLiteral("TZ-608 GAMING MOUSE"));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Show Window"));
    Move(QPointF(0, 0));
    // Pixel for pixel the first picture again: nothing of the Chinese page may remain.
    EXPECT_EQ(InsideMask(Dialog().grab().toImage(), Dialog().mask()), english);
}

TEST_F(WindowShell, WithoutATrayCloseAndCancelMinimiseAndTheWindowManagersCloseEnds)
{
    if (TrayAvailable())
        GTEST_SKIP() << "this platform has a tray";
    for (int item : {MainItem::CLOSE, MainItem::CANCEL}) {
        // The first round leaves the window minimised, so it is brought back before the second
        // click.
        Dialog().showNormal();
        Click(Layout::Main, item);
        EXPECT_TRUE(Dialog().isMinimized()) << item;
        EXPECT_TRUE(Dialog().isVisible()) << item;
    }
    EXPECT_FALSE(Dialog().IsDestroyed());
    // QWidget::close sends the same close event as a window manager's request, which here ends the
    // utility instead of minimising it.
    Dialog().close();
    EXPECT_TRUE(Dialog().IsDestroyed());
    ASSERT_TRUE(WaitUntil([] { return !Reports().empty() && Reports().back() == EXIT_REPORT; }));
}

} // namespace

TEST_F(WindowShell, StartAtLoginWritesAndRemovesTheLoginEntry)
{
    QTemporaryDir config;
    // Kept apart from the value, because qgetenv returns an empty array both for an unset variable
    // and for an empty one, and the two are put back differently.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // Leads the login entry into a temporary folder, so the test leaves the real autostart folder
    // of the account alone.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString entry = config.filePath("autostart/tz608.desktop");
    QAction* item = Dialog().TrayIcon()->StartAtLogin();
    ASSERT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The line break is part of the match, so nothing may follow --background on the Exec line.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + QCoreApplication::applicationFilePath() +
                              QStringLiteral(" --background\n")))
        << text.toStdString();

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFile::exists(entry));

    // Switched elsewhere (tz608ctl autostart on): the menu shows it when it opens.
    ASSERT_TRUE(QDir().mkpath(config.filePath("autostart")));
    // An empty file is enough: the check mark follows the presence of the entry, not its content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Emitted by hand, so the update that belongs to opening the menu runs without showing it.
    emit Dialog().TrayIcon()->Menu()->aboutToShow();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(m_messages.empty());
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", old);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
