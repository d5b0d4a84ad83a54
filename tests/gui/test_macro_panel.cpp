// The macro panel of the real main window: its items clicked with the pointer, the name list, the
// event list's context menu and delay editor, and recording from the keyboard.
#include "core/macro/macro_file.h"
#include "core/macro/recorder.h"
#include "core/model/macro_model.h"
#include "core/skin/pointer_actions.h"
#include "file_dialog_answer.h"
#include "gui/popups/message_box_qt.h"
#include "gui/widgets/advanced_controls.h"
#include "gui/widgets/event_list_box.h"
#include "pointer_fixture.h"
#include "skin_items.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <cstring>
#include <functional>

namespace {

// X keycodes (the kernel's key code + 8).
constexpr quint32 X_A = 30 + 8, X_B = 48 + 8, X_C = 46 + 8;

QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

void KeyClick(QWidget* widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QStringList Rows()
{
    return Texts(*g_eventList);
}

// Chooses the item of the open context menu at `path` (top-level text first) with the keyboard,
// as soon as the menu runs; a menu still open after a while is closed, so a test never hangs.
void ChooseInMenu(QStringList path)
{
    QTimer::singleShot(0, [path]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no menu open for " << path.join(" > ").toStdString();
        const QString text = path.takeFirst();
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text)
                found = action;
        if (!found) {
            menu->close();
            FAIL() << "no menu item " << text.toStdString();
        }
        menu->setActiveAction(found);
        KeyClick(menu, path.isEmpty() ? Qt::Key_Return : Qt::Key_Right);
        if (!path.isEmpty())
            ChooseInMenu(path);
    });
}

} // namespace

class MacroPanelTest : public PointerTest {
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        if (HasFatalFailure())
            return;
        SetMessageBoxHandler([this](const std::string& text) { m_messages.push_back(text); });
        g_macroFilePath = m_window.folder.filePath("Macro_EN.dat").toStdString();
        g_macroCount = 0;
        g_currentMacro = 0;
        g_macroMode2 = 0;
        GoToPage(PAGE_ADVANCED);
    }

    void TearDown() override
    {
        Dialog().StopMacroRecording();
        SetMessageBoxHandler({});
        PointerTest::TearDown();
    }

    // Types `name` into the name box, as the user does after clicking it, and clicks Add.
    void AddNamed(const QString& name)
    {
        g_macroNameEdit->setFocus(Qt::MouseFocusReason);
        g_macroNameEdit->setText(name);
        Click(Layout::Advanced, AdvancedItem::ADD_MACRO);
    }

    // A key as the keyboard grab delivers it: the X keycode and the time the server saw it.
    void Key(quint32 xKeycode, bool down, ulong ms, bool autoRepeat = false)
    {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown,
                        Qt::NoModifier, xKeycode, 0, 0, QString(), autoRepeat);
        event.setTimestamp(ms);
        QApplication::sendEvent(&Dialog(), &event);
    }

    // A right click on the event list at `point` of its viewport.
    void RightClick(QPoint point)
    {
        QWidget* viewport = g_eventList->viewport();
        const QPointF global = viewport->mapToGlobal(QPointF(point));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), global, Qt::RightButton, {},
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    void RightClickRow(int row)
    {
        RightClick(g_eventList->visualItemRect(g_eventList->item(row)).center());
    }

    // Macro 0 with presses and releases of A and B, 40 ms after each event but the last.
    void RecordAB()
    {
        AddNamed(QStringLiteral("ab"));
        Click(Layout::Advanced, AdvancedItem::RECORD);
        Key(X_A, true, 1000);
        Key(X_A, false, 1040);
        Key(X_B, true, 1080);
        Key(X_B, false, 1120);
        Click(Layout::Advanced, AdvancedItem::RECORD);
    }

    std::vector<std::string> m_messages;
};

TEST_F(MacroPanelTest, AddSelectDeleteAndTheNameList)
{
    // An active window, as on a desktop: the focus moves from the name box to the list on each
    // add, and a list taking the focus without a current row makes its first row current.
    QApplication::setActiveWindow(&Dialog());
    AddNamed(QStringLiteral("first"));
    AddNamed(QStringLiteral("Second"));
    AddNamed(QStringLiteral("second")); // names differ by letter case: a third macro
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"first", "Second", "second"}));
    EXPECT_EQ(g_macroList->currentRow(), 2);

    // An existing name only selects that macro.
    AddNamed(QStringLiteral("first"));
    EXPECT_EQ(g_macroCount, 3);
    EXPECT_EQ(g_macroList->currentRow(), 0);

    // A long name is stored cut to 19 characters, and found again by the cut name.
    AddNamed(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    AddNamed(QStringLiteral("abcdefghijklmnopqrsXYZ"));
    EXPECT_EQ(g_macroCount, 4);
    EXPECT_EQ(g_macroList->item(3)->text(), QStringLiteral("abcdefghijklmnopqrs"));

    // A click on the list selects: the name box follows.
    g_macroList->setCurrentRow(1);
    EXPECT_EQ(g_currentMacro, 1);
    EXPECT_EQ(g_macroNameEdit->text(), QStringLiteral("Second"));

    // Delete selects the macro before; deleting the first selects the new first.
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"first", "second", "abcdefghijklmnopqrs"}));
    EXPECT_EQ(g_macroList->currentRow(), 0);
    EXPECT_EQ(g_macroNameEdit->text(), QStringLiteral("first"));
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(g_macroList->count(), 0);
    EXPECT_TRUE(g_macroNameEdit->text().isEmpty());
    EXPECT_EQ(g_repeatEdit->text(), QStringLiteral("1"));
    EXPECT_FALSE(g_repeatEdit->isEnabled());
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO); // nothing left: nothing happens
    EXPECT_EQ(g_macroCount, 0);

    // Twelve macros at most.
    for (int i = 0; i < 13; ++i)
        AddNamed(QStringLiteral("m%1").arg(i));
    EXPECT_EQ(g_macroCount, 12);
    EXPECT_EQ(MacroName(g_macros[12]), u"") << "the blank record";
}

TEST_F(MacroPanelTest, RepeatSwitchesAndSaveWithTheCountCorrected)
{
    AddNamed(QStringLiteral("rep"));
    EXPECT_FALSE(g_repeatEdit->isEnabled());
    Click(Layout::Advanced, AdvancedItem::REPEAT);
    EXPECT_TRUE(g_repeatEdit->isEnabled());
    EXPECT_EQ(g_repeatEdit->text(), QStringLiteral("1"));
    EXPECT_EQ(g_macros[0].repeatMode, 1);

    struct {
        const char* typed;
        const char* shown;
        uint16_t stored;
    } const cases[] = {{"5", "5", 5},
                       {"0", "1", 1},
                       {"x", "1", 1},
                       {"70000", "65535", 65535},
                       {"12abc", "12", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g_repeatEdit->setText(QString::fromLatin1(c.typed));
        Click(Layout::Advanced, AdvancedItem::SAVE_MACROS);
        EXPECT_EQ(g_repeatEdit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(+g_macros[0].repeatCount, c.stored);
        MacroTable read{};
        std::atomic<int16_t> count = 0;
        ASSERT_TRUE(ReadMacroFile(g_macroFilePath, read, count, MAX_USER_MACROS));
        ASSERT_EQ(count, 1);
        EXPECT_EQ(+read[0].repeatCount, c.stored);
    }

    // Hold to repeat turns repeat off, and repeat turns hold to repeat off.
    Click(Layout::Advanced, AdvancedItem::HOLD_REPEAT);
    EXPECT_EQ(g_macroMode2, 1);
    EXPECT_EQ(g_macros[0].repeatMode, 0);
    Click(Layout::Advanced, AdvancedItem::REPEAT);
    EXPECT_EQ(g_macroMode2, 0);
    EXPECT_TRUE(g_repeatEdit->isEnabled());
    EXPECT_TRUE(m_messages.empty());

    // A macro file that cannot be written is said so.
    g_macroFilePath = m_window.folder.filePath("missing/folder/Macro_EN.dat").toStdString();
    Click(Layout::Advanced, AdvancedItem::SAVE_MACROS);
    ASSERT_EQ(m_messages.size(), 1u);
}

TEST_F(MacroPanelTest, RecordingTakesKeysWithTheirTimesAndHoldsTheKeyboard)
{
    AddNamed(QStringLiteral("rec"));
    g_macroNameEdit->setFocus();
    Click(Layout::Advanced, AdvancedItem::RECORD);
    ASSERT_EQ(g_recording, 1);
    EXPECT_EQ(QWidget::keyboardGrabber(), &Dialog());

    Key(X_A, true, 5000);
    Key(X_A, true, 5030, true); // auto-repeat: dropped
    Key(X_A, false, 5100);
    EXPECT_EQ(Rows(), (QStringList{"[↓]A", "    100ms", "[↑]A"})) << "rows appear live";
    Key(X_C, false, 5150); // released without a recorded press: dropped
    Key(X_B, true, 5170);
    Key(X_B, false, 5200);

    // While recording, the panel's operations that reshape the table are refused.
    AddNamed(QStringLiteral("other"));
    EXPECT_EQ(g_macroCount, 1);
    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    EXPECT_EQ(g_macroCount, 1);
    RightClickRow(0); // no context menu while recording
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    Click(Layout::Advanced, AdvancedItem::RECORD);
    EXPECT_EQ(g_recording, 0);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(Rows(),
              (QStringList{"[↓]A", "    100ms", "[↑]A", "    70ms", "[↓]B", "    30ms", "[↑]B"}));
    const MacroRecord& record = g_macros[0];
    ASSERT_EQ(record.eventCount, 4);
    EXPECT_EQ(record.events[0].code, 0x04);
    EXPECT_EQ(record.events[2].code, 0x05);
    EXPECT_EQ(+record.delays[3], 30);
    EXPECT_EQ(g_eventList->currentRow(), 6);

    // A key now goes where the focus is, not to the recorder.
    Key(X_C, true, 6000);
    EXPECT_EQ(g_macros[0].eventCount, 4);
}

TEST_F(MacroPanelTest, AClickOnTheNameListKeepsItsNamesAndARefusedOneGoesBack)
{
    AddNamed(QStringLiteral("one"));
    AddNamed(QStringLiteral("two"));
    // The names stay while a click is handled: only the selection follows it.
    int removed = 0;
    QObject counter; // ends the connections with the test
    const auto count = [&removed] { ++removed; };
    QObject::connect(g_macroList->model(), &QAbstractItemModel::modelReset, &counter, count);
    QObject::connect(g_macroList->model(), &QAbstractItemModel::rowsRemoved, &counter, count);
    g_macroList->setCurrentRow(0);
    EXPECT_EQ(g_currentMacro, 0);
    EXPECT_EQ(removed, 0);

    // While recording, a click on another name is refused: the list goes back.
    g_macroList->setCurrentRow(1);
    Click(Layout::Advanced, AdvancedItem::RECORD);
    ASSERT_EQ(g_recording, 1);
    g_macroList->setCurrentRow(0);
    EXPECT_EQ(g_currentMacro, 1);
    EXPECT_EQ(g_macroList->currentRow(), 1);
    EXPECT_EQ(g_macroNameEdit->text(), QStringLiteral("two"));
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"one", "two"}));
    EXPECT_EQ(removed, 0);
}

TEST_F(MacroPanelTest, HidingOrMinimisingTheWindowEndsARecording)
{
    AddNamed(QStringLiteral("rec"));
    for (auto leave : std::initializer_list<std::function<void()>>{
             [this] { Dialog().hide(); }, [this] { Dialog().showMinimized(); }}) {
        Dialog().showNormal();
        Click(Layout::Advanced, AdvancedItem::RECORD);
        ASSERT_EQ(g_recording, 1);
        Key(X_A, true, 100);
        Key(X_A, false, 150);
        leave();
        EXPECT_EQ(g_recording, 0);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_EQ(g_macros[0].eventCount, 2);
    }
}

TEST_F(MacroPanelTest, ContextMenuInsertsAndDeletesAroundTheRowUnderThePointer)
{
    RecordAB();
    ASSERT_EQ(Rows().size(), 7);

    // On row 2 (A up), Add Forward: a left press before A up; the selection stays on A up.
    ChooseInMenu({"Add Forward", "Left Button", "Down "});
    RightClickRow(2);
    EXPECT_EQ(Rows(), (QStringList{"[↓]A", "    40ms", "[↓]L-KEY", "    30ms", "[↑]A", "    40ms",
                                   "[↓]B", "    40ms", "[↑]B"}));
    EXPECT_EQ(g_eventList->currentRow(), 4);

    // Add Backward after the last event.
    ChooseInMenu({"Add Backward", "Mid Button", "Up"});
    RightClickRow(8);
    EXPECT_EQ(Rows().last(), QStringLiteral("[↑]M-KEY"));

    // Delete on a delay row removes the event before it.
    ChooseInMenu({"Delete"});
    RightClickRow(3);
    EXPECT_EQ(Rows().mid(0, 5), (QStringList{"[↓]A", "    40ms", "[↑]A", "    40ms", "[↓]B"}));

    // Below the last row no menu opens.
    const QRect last = g_eventList->visualItemRect(g_eventList->item(g_eventList->count() - 1));
    if (last.bottom() + 10 < g_eventList->viewport()->height()) {
        RightClick(QPoint(last.center().x(), last.bottom() + 8));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MacroPanelTest, ModifyDelayEditsInPlaceAndEscapeKeepsTheDelay)
{
    RecordAB();
    // Enter commits.
    ChooseInMenu({"Modify Delay"});
    RightClickRow(3);
    ASSERT_TRUE(g_eventList->Editing());
    EXPECT_EQ(g_eventList->Editor()->text(), QStringLiteral("40"));
    g_eventList->Editor()->setText(QStringLiteral("100"));
    KeyClick(g_eventList->Editor(), Qt::Key_Return);
    EXPECT_FALSE(g_eventList->Editing());
    EXPECT_EQ(+g_macros[0].delays[1], 100);
    EXPECT_EQ(Rows()[3], QStringLiteral("    100ms"));
    EXPECT_TRUE(Dialog().isVisible()) << "Enter closed the window";

    // Escape drops.
    ChooseInMenu({"Modify Delay"});
    RightClickRow(1);
    g_eventList->Editor()->setText(QStringLiteral("7"));
    KeyClick(g_eventList->Editor(), Qt::Key_Escape);
    EXPECT_EQ(+g_macros[0].delays[0], 40);
    EXPECT_TRUE(Dialog().isVisible()) << "Escape closed the window";

    // On an event row it opens nothing.
    ChooseInMenu({"Modify Delay"});
    RightClickRow(2);
    EXPECT_FALSE(g_eventList->Editing());

    // The target is fixed when the editor opens: another macro listed meanwhile keeps its
    // delays, and the edit lands in the macro it was opened on.
    AddNamed(QStringLiteral("two"));
    g_macroList->setCurrentRow(0);
    ChooseInMenu({"Modify Delay"});
    RightClickRow(5);
    ASSERT_TRUE(g_eventList->Editing());
    g_eventList->Editor()->setText(QStringLiteral("250"));
    g_macroList->setCurrentRow(1); // lists the other macro: the edit closes first
    EXPECT_FALSE(g_eventList->Editing());
    EXPECT_EQ(g_macros[1].eventCount, 0);
    EXPECT_EQ(+g_macros[0].delays[2], 40) << "a dropped edit changed the delay";
}

TEST_F(MacroPanelTest, AFullMacroSaysOverflowAndStaysAsItIs)
{
    AddNamed(QStringLiteral("full"));
    {
        std::lock_guard lock(g_macroMutex);
        g_macros[0].eventCount = 254;
        for (int i = 0; i < 254; ++i)
            g_macros[0].events[i] = {0x04, uint8_t(1 + i % 2)};
    }
    GoToPage(PAGE_MAIN);
    GoToPage(PAGE_ADVANCED); // entering the page lists the macro again
    ASSERT_EQ(Rows().size(), 507u) << "254 events and the delays between them";
    const MacroRecord before = g_macros[0];

    ChooseInMenu({"Add Backward", "Right Button", "Down"});
    RightClickRow(0);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Overflow!!!"}));
    EXPECT_EQ(std::memcmp(&before, &g_macros[0], sizeof before), 0);
    EXPECT_EQ(Rows().size(), 507u);
}

TEST_F(MacroPanelTest, ImportAndExportGoThroughTheFileDialogs)
{
    RecordAB();
    QTemporaryDir files;
    const QString exported = files.filePath("mine");
    {
        FileDialogAnswer answer(exported);
        Click(Layout::Advanced, AdvancedItem::EXPORT_MACROS);
    }
    ASSERT_TRUE(QFile::exists(exported + ".dat")) << "the default suffix is .dat";

    // A file that is no macro file changes nothing and says so.
    const QString other = files.filePath("other.dat");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Config7]\nK0=1\n");
    }
    m_messages.clear();
    {
        FileDialogAnswer answer(other);
        Click(Layout::Advanced, AdvancedItem::IMPORT_MACROS);
    }
    EXPECT_EQ(m_messages, (std::vector<std::string>{"\"" + other.toStdString() +
                                                    "\" is not a macro file. The macros were "
                                                    "not changed."}));
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"ab"}));
    EXPECT_EQ(Rows().size(), 7);

    Click(Layout::Advanced, AdvancedItem::DELETE_MACRO);
    EXPECT_EQ(g_macroCount, 0);
    {
        FileDialogAnswer answer(exported + ".dat");
        Click(Layout::Advanced, AdvancedItem::IMPORT_MACROS);
    }
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"ab"}));
    EXPECT_EQ(Rows().size(), 7);

    // An import selects the last macro it read, whatever was selected before.
    AddNamed(QStringLiteral("cd"));
    AddNamed(QStringLiteral("ef"));
    const QString three = files.filePath("three.dat");
    {
        FileDialogAnswer answer(three);
        Click(Layout::Advanced, AdvancedItem::EXPORT_MACROS);
    }
    AddNamed(QStringLiteral("ab")); // selects the first
    ASSERT_EQ(g_currentMacro, 0);
    {
        FileDialogAnswer answer(three);
        Click(Layout::Advanced, AdvancedItem::IMPORT_MACROS);
    }
    EXPECT_EQ(Texts(*g_macroList), (QStringList{"ab", "cd", "ef"}));
    EXPECT_EQ(g_currentMacro, 2);
    EXPECT_EQ(g_macroList->currentRow(), 2);
    EXPECT_EQ(g_macroFilePath, m_window.folder.filePath("Macro_EN.dat").toStdString());
}
