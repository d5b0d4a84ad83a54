// The main window driven with the pointer: what a press or release on each item does to the
// settings, the pages, the profile file and the window.
#include "gui/popups/message_box_qt.h"
#include "core/skin/pointer_actions.h"
#include "file_dialog_answer.h"
#include "gui/popups/function_menu.h"
#include "gui/widgets/advanced_controls.h"
#include "pointer_fixture.h"
#include "skin_items.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Puts all four switches and the current level in place together, so a case starts from a known
// combination.
void SetLevels(std::array<int, 4> enabled, int level)
{
    for (int i = 0; i < 4; ++i)
        g_dpiEnabled[i] = static_cast<uint8_t>(enabled[i]);
    g_dpiLevel = level;
}

// Widened from bytes to int, so that the result compares directly with an array of plain numbers.
std::array<int, 4> Levels()
{
    return {g_dpiEnabled[0], g_dpiEnabled[1], g_dpiEnabled[2], g_dpiEnabled[3]};
}

// One click and its effect. before sets a value that the click should change or must leave alone,
// check looks at it afterwards, and item counts within the given layout.
struct ItemCase {
    const char* what;
    uint8_t page;
    Layout layout;
    int item;
    std::function<void()> before;
    std::function<void()> check;
};

TEST_F(PointerTest, EachItemChangesItsSettingInMemoryOnly)
{
    // Item numbers are a group's first item plus an index: switches from 46, selectors from 54,
    // DPI steps from 66 with twelve per level. Item 89 is 66 + 12 + 11, the last step of level 1.
    const ItemCase cases[] = {
        {"wheel standard", PAGE_MAIN, Layout::Main, 41, [] { g_wheelStatus = 1; },
         [] { EXPECT_EQ(g_wheelStatus, 0); }},
        {"wheel reverse", PAGE_MAIN, Layout::Main, 42, [] { g_wheelStatus = 0; },
         [] { EXPECT_EQ(g_wheelStatus, 1); }},
        {"last step of level 1", PAGE_MAIN, Layout::Main, 89, [] { g_dpiSet[1] = 0; },
         [] { EXPECT_EQ(g_dpiSet[1], 11); }},
        {"first step of level 0", PAGE_MAIN, Layout::Main, 66, [] { g_dpiSet[0] = 5; },
         [] { EXPECT_EQ(g_dpiSet[0], 0); }},
        {"current level switched off", PAGE_MAIN, Layout::Main, 47,
         [] {
             // Level 1 is both current and about to be switched off, so the current level has to
             // move to one that is on. Only level 0 is left.
             SetLevels({1, 1, 0, 0}, 1);
         },
         [] {
             EXPECT_EQ(Levels(), (std::array{1, 0, 0, 0}));
             EXPECT_EQ(g_dpiLevel, 0);
         }},
        {"the only level on stays on", PAGE_MAIN, Layout::Main, 48,
         [] {
             // Switching this one off would leave no level for the mouse to use, so the click is
             // ignored.
             SetLevels({0, 0, 1, 0}, 2);
         },
         [] {
             EXPECT_EQ(Levels(), (std::array{0, 0, 1, 0}));
             EXPECT_EQ(g_dpiLevel, 2);
         }},
        {"another level switched on", PAGE_MAIN, Layout::Main, 49,
         [] {
             // Switching a level on does not select it: level 2 stays current.
             SetLevels({0, 0, 1, 0}, 2);
         },
         [] {
             EXPECT_EQ(Levels(), (std::array{0, 0, 1, 1}));
             EXPECT_EQ(g_dpiLevel, 2);
         }},
        {"selector of a level that is off", PAGE_MAIN, Layout::Main, 56,
         [] {
             // Selector 56 belongs to level 2, which is off. The current level must always be one
             // that is on.
             SetLevels({1, 1, 0, 1}, 0);
         },
         [] { EXPECT_EQ(g_dpiLevel, 0); }},
        {"selector of a level that is on", PAGE_MAIN, Layout::Main, 57,
         [] {
             SetLevels({1, 1, 0, 1}, 0);
         },
         [] { EXPECT_EQ(g_dpiLevel, 3); }},
        {"pointer speed", PAGE_ADVANCED, Layout::Advanced, 8 + 3, [] { g_pointerSpeed = 9; },
         [] { EXPECT_EQ(g_pointerSpeed, 3); }},
        {"wheel speed", PAGE_ADVANCED, Layout::Advanced, 18 + 9, [] { g_wheelSpeed = 0; },
         [] { EXPECT_EQ(g_wheelSpeed, 9); }},
        {"fire time plus", PAGE_ADVANCED, Layout::Advanced, 31, [] { g_fireTime = 10; },
         [] { EXPECT_EQ(g_fireTime, 11); }},
        {"fire time plus at the top", PAGE_ADVANCED, Layout::Advanced, 31, [] { g_fireTime = 300; },
         [] { EXPECT_EQ(g_fireTime, 300); }},
        {"fire time minus at the bottom", PAGE_ADVANCED, Layout::Advanced, 32,
         [] { g_fireTime = 0; }, [] { EXPECT_EQ(g_fireTime, 0); }},
        {"LED off", PAGE_COLOUR, Layout::Colour, 3, [] { g_ledStatus = 0; },
         [] { EXPECT_EQ(g_ledStatus, 3); }},
        {"LED breathing", PAGE_COLOUR, Layout::Colour, 0, [] { g_ledStatus = 2; },
         [] { EXPECT_EQ(g_ledStatus, 0); }},
        {"hover-only colour item", PAGE_COLOUR, Layout::Colour, 4, [] { g_ledStatus = 2; },
         [] { EXPECT_EQ(g_ledStatus, 2); }},
    };
    QFile config(ConfigPath());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray before = config.readAll();
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An item reacts only while its page is shown, so the page is opened before the case sets
        // its starting value.
        GoToPage(c.page);
        c.before();
        Click(c.layout, c.item);
        c.check();
        // A press on an item sets this flag, and the release has to clear it whatever the item
        // did.
        EXPECT_EQ(g_pointerPressed, 0);
    }
    config.seek(0);
    EXPECT_EQ(config.readAll(), before) << "a setting change reached the file";
}

TEST_F(PointerTest, TheFireTimeBarTakesTheFlooredPressPosition)
{
    GoToPage(PAGE_ADVANCED);
    const LayoutItem bar = Item(Layout::Advanced, AdvancedItem::FIRE_BAR);
    // Keeps the first and the last pixel of the bar apart, so the presses below hit different
    // places.
    ASSERT_GT(bar.width, 2);
    const qreal y = bar.y + bar.height / 2;
    g_fireTime = 77;
    // Rounding to the nearest pixel would give bar.x and set the fire time to 0.
    Click(QPointF(bar.x - 0.1, y)); // pixel bar.x - 1: beside the bar
    EXPECT_EQ(g_fireTime, 77);
    // Rounding would move this press to the second pixel.
    Click(QPointF(bar.x + 0.9, y)); // still the bar's first pixel
    EXPECT_EQ(g_fireTime, 0);
    Click(QPointF(bar.x + bar.width - 0.5, y));
    // The offset of the last pixel is width - 1. For a bar 200 pixels wide that is 199 * 300 / 200
    // = 298, so a press on the bar stays below 300, while the plus button can reach it.
    EXPECT_EQ(g_fireTime, (bar.width - 1) * 300 / bar.width);
}

TEST_F(PointerTest, TabsSwitchPagesWithTheirControlsAndAFreshPreview)
{
    // The list is dereferenced after every switch of page, so a null pointer has to end the test
    // here.
    ASSERT_NE(g_macroList, nullptr);
    Click(Layout::Main, MainItem::ADVANCED_TAB);
    EXPECT_EQ(g_currentPage, PAGE_ADVANCED);
    EXPECT_TRUE(g_macroList->isVisible());

    Click(Layout::Main, MainItem::COLOUR_TAB);
    EXPECT_EQ(g_currentPage, PAGE_COLOUR);
    EXPECT_FALSE(g_macroList->isVisible());
    // The preview belongs to the colour page: opening the page starts it, and both other tabs have
    // to stop it.
    EXPECT_EQ(g_previewThreadRunning, 1);

    // Leaving the colour page ends the preview at once, so flipping back starts a new one.
    Click(Layout::Main, MainItem::MAIN_TAB);
    EXPECT_EQ(g_currentPage, PAGE_MAIN);
    EXPECT_EQ(g_previewThreadRunning, 0);
    Click(Layout::Main, MainItem::COLOUR_TAB);
    EXPECT_EQ(g_previewThreadRunning, 1);
    Click(Layout::Main, MainItem::ADVANCED_TAB);
    EXPECT_EQ(g_previewThreadRunning, 0);
    EXPECT_TRUE(g_macroList->isVisible());
    Click(Layout::Main, MainItem::MAIN_TAB);
    EXPECT_FALSE(g_macroList->isVisible());

    // A page's own tab does nothing.
    Click(Layout::Main, MainItem::MAIN_TAB);
    EXPECT_EQ(g_currentPage, PAGE_MAIN);
}

TEST_F(PointerTest, ProfileButtonsLoadAndOnlyApplyMakesTheProfileCurrentInTheFile)
{
    ASSERT_EQ(ConfigValue("Init", "CurConfig"), "1");
    // Profile buttons start at item 4, so item 8 is profile 5.
    Click(Layout::Main, 8);
    EXPECT_EQ(g_curConfig, 5);
    EXPECT_EQ(g_fireTime, std::stoi(ConfigValue("Config5", "FIRE_TIME")));
    // Choosing a profile changes only the settings in memory. After a restart the old one would
    // still be current.
    EXPECT_EQ(ConfigValue("Init", "CurConfig"), "1");

    // The release decides: a press on cancel that ends over apply applies.
    Move(Centre(Layout::Main, MainItem::CANCEL));
    Press(Centre(Layout::Main, MainItem::CANCEL));
    EXPECT_EQ(g_pointerPressed, 1);
    Move(Centre(Layout::Main, MainItem::APPLY), Qt::LeftButton);
    Release(Centre(Layout::Main, MainItem::APPLY));
    EXPECT_EQ(g_pointerPressed, 0);
    EXPECT_EQ(ConfigValue("Init", "CurConfig"), "5");
    // Config6 holds the applied profile. Applying copies the current settings there and also
    // records their number in CurConfig.
    EXPECT_EQ(ConfigValue("Config6", "FIRE_TIME"), ConfigValue("Config5", "FIRE_TIME"));
}

TEST_F(PointerTest, SaveWritesTheCurrentProfileOnTheMainPageOnly)
{
    // A value set in memory only, so finding it in the file proves that a click wrote it.
    g_fireTime = 123;
    GoToPage(PAGE_COLOUR);
    Click(Layout::Main, MainItem::SAVE);
    EXPECT_NE(ConfigValue("Config1", "FIRE_TIME"), "123");
    // Release items work on every page.
    Click(Layout::Main, MainItem::APPLY);
    // Apply writes what is in memory, including the change that Config1 does not have yet.
    EXPECT_EQ(ConfigValue("Config6", "FIRE_TIME"), "123");

    g_fireTime = 124;
    GoToPage(PAGE_MAIN);
    Click(Layout::Main, MainItem::SAVE);
    EXPECT_EQ(ConfigValue("Config1", "FIRE_TIME"), "124");
}

TEST_F(PointerTest, AFailedSaveOrApplyIsToldToTheUser)
{
    std::vector<std::string> messages;
    // The handler refers to the local vector, so it is removed before the test ends.
    SetMessageBoxHandler([&](const std::string& text) { messages.push_back(text); });
    // A folder where config.ini should be: no write can replace it, also for root.
    ASSERT_TRUE(QFile::remove(ConfigPath()));
    ASSERT_TRUE(QDir().mkdir(ConfigPath()));
    Click(Layout::Main, MainItem::SAVE);
    Click(Layout::Main, MainItem::APPLY);
    SetMessageBoxHandler({});
    ASSERT_EQ(messages.size(), 2u);
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // message starts with that text.
    for (const std::string& message : messages)
        EXPECT_EQ(message.rfind("Could not save \"" + ConfigPath().toStdString() + "\"", 0), 0u)
            << message;
    // A failed write must not leave the window looking pressed.
    EXPECT_EQ(g_pointerPressed, 0);
}

TEST_F(PointerTest, CancelKeepsTheLevelButNeverOneTheAppliedProfileSwitchedOff)
{
    // The applied profile has level 2 off; the user picked level 2 in memory.
    ASSERT_TRUE(WriteProfileString(ConfigPath().toStdString(), "Config6", "DPI_SET_EN2", "0"));
    ASSERT_TRUE(WriteProfileString(ConfigPath().toStdString(), "Config6", "DPI_SET_EN3", "1"));
    // Unsaved changes for cancel to throw away: the fire time comes back from the file, the level
    // is treated separately.
    g_fireTime = 5;
    g_dpiLevel = 2;
    Click(Layout::Main, MainItem::CANCEL);
    EXPECT_EQ(g_fireTime, std::stoi(ConfigValue("Config6", "FIRE_TIME")));
    // Level 2 would have been kept had it been on. Since the applied profile has it off, the next
    // level that is on, 3, takes its place, and the file is updated to match.
    EXPECT_EQ(g_dpiLevel, 3);
    EXPECT_EQ(g_dpiEnabled[2], 0);
    EXPECT_EQ(ConfigValue("Config6", "DPI_LEVEL"), "3");
}

TEST_F(PointerTest, PressedLookComesOnlyFromItemsOfThePageShown)
{
    // A colour-page item under the pointer on the main page does not show anything pressed.
    const std::optional<QPointF> empty = EmptyPoint();
    ASSERT_TRUE(empty);
    // Stretches an item of another page over the whole window, so it certainly lies under the
    // pointer. Only the page check can then keep the press from counting.
    Dialog().m_colourItems[0] = {0, 0, g_windowWidth, g_windowHeight};
    Move(*empty);
    Press(*empty);
    EXPECT_EQ(g_pointerPressed, 0);
    Release(*empty);

    Press(Centre(Layout::Main, MainItem::APPLY));
    EXPECT_EQ(g_pointerPressed, 1);
    // A window that loses the focus sees no release.
    QEvent deactivated(QEvent::ActivationChange);
    QApplication::sendEvent(&Dialog(), &deactivated);
    ASSERT_FALSE(Dialog().isActiveWindow());
    EXPECT_EQ(g_pointerPressed, 0);
}

TEST_F(PointerTest, APressOnNoItemDragsTheWindow)
{
    const std::optional<QPointF> empty = EmptyPoint();
    ASSERT_TRUE(empty);
    const QPoint start = Dialog().pos();
    Move(*empty);
    Press(*empty);
    // The button is held during this move, which makes it a drag. The window has to shift by
    // exactly the distance of the pointer, 30 and 20.
    Move(*empty + QPointF(30, 20), Qt::LeftButton);
    EXPECT_EQ(Dialog().pos(), start + QPoint(30, 20));
    Release(*empty + QPointF(30, 20));
    // The same movement without a button must leave the window where it was dropped.
    Move(*empty + QPointF(50, 50));
    EXPECT_EQ(Dialog().pos(), start + QPoint(30, 20)) << "the drag went on after the release";
    EXPECT_EQ(g_pointerPressed, 0);
}

// Answers the warning dialog with a key once its modal loop runs; a dialog still open after a
// while is ended without an answer, so a test never hangs on it.
static void AnswerWarningWith(Qt::Key key)
{
    // Has to be scheduled before the click: the click does not return until the dialog closes, and
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [key] {
        QWidget* dialog = QApplication::activeModalWidget();
        EXPECT_TRUE(dialog) << "the warning is shown";
        if (!dialog)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog, &press);
    });
    QTimer::singleShot(10000, [] {
        // If no modal dialog is open by then, the cast gives null and nothing happens.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->done(99);
    });
}

TEST_F(PointerTest, ButtonBoxesOpenTheFunctionMenuBelowThemAndEscapeClosesIt)
{
    const int32_t functions[] = {1, 2, 3, 5, 4, 6, 13};
    for (int b = 0; b < 7; ++b)
        g_buttonFunction[b] = functions[b];

    // The first box holds the only primary click: cancelling the warning opens nothing.
    AnswerWarningWith(Qt::Key_Escape);
    Click(Layout::Main, 25);
    // The box must keep its function too: a cancelled warning changes neither the menu state nor
    // the setting.
    EXPECT_EQ(g_functionMenuOpen, 0);
    EXPECT_EQ(g_buttonFunction[0], 1);

    // Confirming it opens the menu for that box.
    AnswerWarningWith(Qt::Key_Return);
    Click(Layout::Main, 25);
    EXPECT_EQ(g_functionMenuOpen, 1);
    EXPECT_EQ(g_editedButtonItem, 25);

    // Another box needs no warning; its menu replaces the open one, just below the box.
    const LayoutItem box = Item(Layout::Main, 27);
    Click(Layout::Main, 27);
    EXPECT_EQ(g_functionMenuOpen, 1);
    EXPECT_EQ(g_editedButtonItem, 27);
    const QPoint origin = Dialog().mapToGlobal(QPoint(0, 0));
    // The menu is placed in screen coordinates, so the window's origin is added to the box. The
    // menu starts at the box's left edge and right under its bottom edge.
    EXPECT_EQ(g_popupX, origin.x() + box.x);
    EXPECT_EQ(g_popupY, origin.y() + box.y + box.height);

    // Sent to the main window and not to the menu, so it is the window that has to pass Escape on
    // or close the menu itself.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&Dialog(), &escape);
    EXPECT_EQ(g_functionMenuOpen, 0);
}

TEST_F(PointerTest, IconItemsHaveTooltipsAndActingItemsAPointingHand)
{
    Move(Centre(Layout::Main, MainItem::MINIMISE));
    EXPECT_EQ(Dialog().toolTip(), QStringLiteral("Minimise"));
    EXPECT_EQ(Dialog().cursor().shape(), Qt::PointingHandCursor);
    Move(Centre(Layout::Main, MainItem::APPLY));
    // The tooltip of the item before must be cleared, or it would show for an item that has none.
    EXPECT_TRUE(Dialog().toolTip().isEmpty());
    const std::optional<QPointF> empty = EmptyPoint();
    ASSERT_TRUE(empty);
    Move(*empty);
    EXPECT_EQ(Dialog().cursor().shape(), Qt::ArrowCursor);
}

// Takes the URL the window asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot of
    // a Q_OBJECT class. As the class lives in a .cpp file, the moc output is included at the end.
    void Open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(PointerTest, TheWebPageItemOpensTheMakersPageOrElseTheShippedHelpPageOnRelease)
{
    // The test binary lies in the build's output folder, beside the help page the build puts
    // there: a portable run opens that one, unless the build names the maker's page.
    const QString configured = QString::fromUtf8(TZ608_WEBSITE_URL);
    // The same two-way choice decides the scheme to catch: file for the help page, otherwise that
    // of the configured address.
    const QUrl expected = configured.isEmpty()
                              ? QUrl::fromLocalFile(QStringLiteral(TZ608_OUTPUT_DIR "/help.html"))
                              : QUrl(configured);
    std::vector<std::string> messages;
    UrlCatcher catcher;
    // Undoes the global handlers on every way out, including a failed ASSERT and the early return
    // below. It is declared after messages and catcher and so destroyed before them, which means
    // no handler outlives what it refers to.
    struct Handlers {
        Handlers(std::vector<std::string>& messages, const QString& scheme, UrlCatcher& catcher)
            : scheme(scheme)
        {
            SetMessageBoxHandler([&](const std::string& text) { messages.push_back(text); });
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
        }
        ~Handlers()
        {
            g_portableRun = false;
            SetMessageBoxHandler({});
            QDesktopServices::unsetUrlHandler(scheme);
        }
        QString scheme;
    } handlers(messages, expected.scheme(), catcher);

    g_portableRun = true;
    Move(Centre(Layout::Main, MainItem::WEBSITE));
    Press(Centre(Layout::Main, MainItem::WEBSITE));
    // The press alone opens nothing. As with the other buttons in the header, the release acts.
    EXPECT_TRUE(catcher.urls.isEmpty());
    Release(Centre(Layout::Main, MainItem::WEBSITE));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], expected);
    EXPECT_TRUE(messages.empty());
    if (!configured.isEmpty())
        return;

    // As an installed utility it looks in ../share/tz608, which the build tree lacks: nothing
    // opens, and a message names the page.
    g_portableRun = false;
    Click(Layout::Main, MainItem::WEBSITE);
    // Still the one address from the portable run.
    EXPECT_EQ(catcher.urls.size(), 1);
    ASSERT_EQ(messages.size(), 1u);
    // cleanPath resolves the "..", because the message names the page by its tidy path.
    const QString page =
        QDir::cleanPath(QStringLiteral(TZ608_OUTPUT_DIR "/../share/tz608/help.html"));
    EXPECT_NE(messages[0].find(page.toStdString()), std::string::npos) << messages[0];
}

TEST_F(PointerTest, ImportLoadsAProfileFileAndRefusesOneWithoutAProfile)
{
    std::vector<std::string> messages;
    SetMessageBoxHandler([&](const std::string& text) { messages.push_back(text); });
    QTemporaryDir files;
    const QString good = files.filePath("good.ini");
    const QString bad = files.filePath("bad.ini");
    const QString unusable = files.filePath("unusable.ini");
    // A profile file keeps its profile in section Config7. The good one also has a primary click
    // and a level that is on. The bad one has only Config1, and the last one has a complete
    // section with a single value out of range.
    ASSERT_TRUE(WriteProfileStrings(
        good.toStdString(),
        {{"Config7", "K0", "1"}, {"Config7", "DPI_SET_EN0", "1"}, {"Config7", "FIRE_TIME", "42"}}));
    ASSERT_TRUE(WriteProfileString(bad.toStdString(), "Config1", "FIRE_TIME", "43"));
    ASSERT_TRUE(WriteProfileStrings(unusable.toStdString(), {{"Config7", "K0", "1"},
                                                             {"Config7", "DPI_SET_EN0", "1"},
                                                             {"Config7", "LED_STATUS", "77"},
                                                             {"Config7", "FIRE_TIME", "44"}}));

    // Differs from the 42, 43 and 44 in the files, so the number found later tells which file, if
    // any, was loaded.
    g_fireTime = 7;
    {
        // An empty name is what a cancelled file dialog returns: nothing is loaded and no message
        // appears.
        FileDialogAnswer answer(QString{});
        Click(Layout::Main, MainItem::IMPORT);
        EXPECT_EQ(answer.folder, QDir::homePath()); // the tests run as an installed utility
    }
    g_portableRun = true; // a portable run opens the dialog beside its files
    {
        FileDialogAnswer answer(QString{});
        Click(Layout::Main, MainItem::IMPORT);
        EXPECT_EQ(answer.folder, QString::fromStdString(g_exeDir));
    }
    g_portableRun = false;
    EXPECT_EQ(g_fireTime, 7);
    {
        FileDialogAnswer answer(bad);
        Click(Layout::Main, MainItem::IMPORT);
    }
    EXPECT_EQ(g_fireTime, 7);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("no profile"), std::string::npos) << messages[0];
    {
        FileDialogAnswer answer(unusable);
        Click(Layout::Main, MainItem::IMPORT);
    }
    // The file's own fire time, 44, is valid. It still must not be taken over, so all values are
    // checked before the first one is stored.
    EXPECT_EQ(g_fireTime, 7) << "a value the window never makes refuses the whole file";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("LED_STATUS=77, outside 0..3"), std::string::npos) << messages[1];
    {
        FileDialogAnswer answer(good);
        Click(Layout::Main, MainItem::IMPORT);
        // The dialog now opens in the folder of the file picked last, although that file was
        // refused.
        EXPECT_EQ(answer.folder, QFileInfo(files.path()).absoluteFilePath());
    }
    EXPECT_EQ(g_fireTime, 42);
    EXPECT_EQ(g_pointerPressed, 0);
    // The handler refers to the local messages and must not stay installed after them.
    SetMessageBoxHandler({});
}

} // namespace

#include "test_pointer_interaction.moc"
