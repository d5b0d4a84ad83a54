// The tray menu as a StatusNotifierItem host receives it over D-Bus (com.canonical.dbusmenu):
// the tray's real menu in both languages, its check mark, and the host's clicks.
#include "core/model/settings_model.h"
#include "gui/tray/dbus_menu.h"
#include "gui/tray/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the menu that a tray host is given by building a real tray icon and asking CDBusMenu
// about its menu directly. Each fixture test starts with a new window, icon and exporter, the
// English texts and an empty temporary configuration directory, so the autostart state of the user
// running the tests has no effect. The tests then switch the language, send events or add a file,
// and read the outcome back through the exporter.
class TrayMenuExport : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // m_hadConfig records which it was and TearDown can unset it again.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_oldEnglish = g_englishUi;
        g_englishUi = 1;
        m_window = std::make_unique<QWidget>();
        // The configuration path and the language are in place before the icon exists, so what it
        // reads while being built is already the test's.
        m_tray = new CTrayIcon(m_window.get());
        m_menu = std::make_unique<CDBusMenu>(m_tray->Menu(), nullptr);
    }

    void TearDown() override
    {
        // The exporter was built over the tray's menu, so it goes before the window and the icon.
        m_menu.reset();
        m_window.reset();
        g_englishUi = m_oldEnglish;
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    // An item without a label, or an unknown number, gives an empty string.
    QString Label(int id) const { return m_menu->Properties(id).value("label").toString(); }

    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    bool m_hadConfig = false;
    int32_t m_oldEnglish = 1;
    std::unique_ptr<QWidget> m_window;
    CTrayIcon* m_tray = nullptr;
    std::unique_ptr<CDBusMenu> m_menu;
};

TEST(DBusMenuLabel, DoublesEveryUnderscoreAndLeavesTheRestAlone)
{
    // A single underscore marks the access key in a dbusmenu label. Each one is doubled by itself,
    // so the middle pair of "_a__b_" becomes four.
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"About KPL_DUruva...", "About KPL__DUruva..."},
        {"_a__b_", "__a____b__"},
        {"Exit Driver", "Exit Driver"},
        {"&Save", "&Save"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBusMenuLabel(QString::fromUtf8(c.text)), QString::fromUtf8(c.label)) << c.text;
}

TEST_F(TrayMenuExport, TheLayoutHoldsTheTrayMenusItemsInBothLanguages)
{
    DBusMenuLayout layout = m_menu->Layout();
    EXPECT_EQ(layout.id, 0);
    EXPECT_EQ(layout.properties.value("children-display").toString(), "submenu");
    // The separator takes a number too, which makes the About item 6. The loop below indexes the
    // children, hence the assertion.
    ASSERT_EQ(layout.children.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(layout.children[i].id, i + 1);
        EXPECT_TRUE(layout.children[i].children.isEmpty());
    }
    EXPECT_EQ(Label(1), "Show Window");
    EXPECT_EQ(Label(2), "Exit Driver");
    EXPECT_EQ(Label(3), "Start at login");
    EXPECT_EQ(Label(4), "Application profiles…");
    EXPECT_EQ(m_menu->Properties(5).value("type").toString(), "separator");
    EXPECT_EQ(Label(6), "About KPL__DUruva...");
    EXPECT_EQ(m_menu->Properties(3).value("toggle-type").toString(), "checkmark");
    // Unchecked, because the temporary directory holds no autostart entry.
    EXPECT_EQ(m_menu->Properties(3).value("toggle-state").toInt(), 0);
    EXPECT_TRUE(m_menu->Properties(1).value("enabled").toBool());
    EXPECT_TRUE(m_menu->Properties(99).isEmpty());

    // A language switch is a new revision with the new texts.
    int updates = 0;
    QObject::connect(m_menu.get(), &CDBusMenu::LayoutUpdated, [&] { ++updates; });
    const uint before = m_menu->Revision();
    g_englishUi = 0;
    m_tray->Retranslate();
    EXPECT_GT(m_menu->Revision(), before);
    EXPECT_GT(updates, 0);
    EXPECT_EQ(Label(1), QStringLiteral("显示窗口   "));
    EXPECT_EQ(Label(6), QStringLiteral("关于 KPL__DUruva..."));
}

TEST_F(TrayMenuExport, AClickTriggersItsItemOnceTheCallIsAnswered)
{
    int shown = 0;
    QObject::connect(m_tray, &CTrayIcon::showWindowRequested, [&] { ++shown; });
    // The result tells whether the item exists, not whether anything was triggered: "hovered" on
    // item 1 also gives true.
    EXPECT_TRUE(m_menu->Event(1, "clicked"));
    // Not inside the call: the item may open a dialog of its own.
    EXPECT_EQ(shown, 0);
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);

    // Other events, and items that are not there, do nothing.
    EXPECT_TRUE(m_menu->Event(1, "hovered"));
    // 0 is the root, and 7 is one past the last item.
    EXPECT_FALSE(m_menu->Event(0, "clicked"));
    EXPECT_FALSE(m_menu->Event(7, "clicked"));
    EXPECT_FALSE(m_menu->Event(-1, "clicked"));
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
}

TEST_F(TrayMenuExport, BeforeTheHostShowsTheMenuTheCheckMarkIsBroughtUpToDate)
{
    EXPECT_FALSE(m_menu->AboutToShow()); // nothing changed
    // Switched elsewhere meanwhile (tz608ctl autostart on).
    ASSERT_TRUE(QDir().mkpath(m_config.filePath("autostart")));
    // The file stays empty: its presence at this path is enough for the check mark.
    QFile entry(m_config.filePath("autostart/tz608.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_TRUE(m_menu->AboutToShow());
    EXPECT_EQ(m_menu->Properties(3).value("toggle-state").toInt(), 1);
}

} // namespace
