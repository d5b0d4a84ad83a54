/*
 * Builds the popup from two parallel text tables and turns a chosen action back into its command.
 * Each leaf action stores kind, button code and press or release as three integers in its data, so
 * no lookup by text or language is needed when it is chosen. The look is applied last because it
 * reaches only the submenus that exist at that moment.
 */
#include "gui/popups/event_context_menu.h"

#include "core/model/macro_model.h"
#include "gui/popups/owner_drawn_menu.h"

#include <QMenu>

namespace {

struct ButtonTexts {
    const char* button;
    const char* down;
    const char* up;
    uint8_t code;
};

struct InsertTexts {
    const char* title;
    ButtonTexts buttons[3];
};

// The texts are the menus' own, spaces included.
const InsertTexts ENGLISH_INSERTS[2] = {
    {"Add Forward",
     {{"Left Button", "Down ", "Up", KEY_CODE_LEFT_BUTTON},
      {"Right Button", "Down", "Up", KEY_CODE_RIGHT_BUTTON},
      {"Mid Button", "Down", "Up", KEY_CODE_MIDDLE_BUTTON}}},
    {"Add Backward",
     {{"Left Button", "Down ", "Up", KEY_CODE_LEFT_BUTTON},
      {"Right Button", "Down", "Up", KEY_CODE_RIGHT_BUTTON},
      {"Mid Button", "Down", "Up", KEY_CODE_MIDDLE_BUTTON}}},
};
const InsertTexts CHINESE_INSERTS[2] = {
    {"项前插入    ",
     {{"左键    ", "向下    ", "向上", KEY_CODE_LEFT_BUTTON},
      {"右键", "向下    ", "向上", KEY_CODE_RIGHT_BUTTON},
      {"中键", "向下    ", "向上", KEY_CODE_MIDDLE_BUTTON}}},
    {"项后插入",
     {{"左键   ", "向下  ", "向上", KEY_CODE_LEFT_BUTTON},
      {"右键   ", "向下   ", "向上", KEY_CODE_RIGHT_BUTTON},
      {"中键   ", "向下   ", "向上", KEY_CODE_MIDDLE_BUTTON}}},
};

void AddCommand(QMenu* menu, const char* text, EventMenuCommand command)
{
    QAction* action = menu->addAction(QString::fromUtf8(text));
    // The order kind, code, action is the one EventMenuCommandOf reads back by index; change both
    // together.
    action->setData(QVariant::fromValue(QList<int>{command.kind, command.code, command.action}));
}

} // namespace

QMenu* NewEventContextMenu(QWidget* parent, bool english)
{
    auto* menu = new QMenu(parent);
    // Both tables keep the same order, before and then after, so index i pairs a title with
    // kinds[i] in either language.
    const InsertTexts* inserts = english ? ENGLISH_INSERTS : CHINESE_INSERTS;
    const EventMenuCommand::Kind kinds[2] = {EventMenuCommand::InsertBefore,
                                             EventMenuCommand::InsertAfter};
    for (int i = 0; i < 2; ++i) {
        QMenu* where = menu->addMenu(QString::fromUtf8(inserts[i].title));
        for (const ButtonTexts& button : inserts[i].buttons) {
            QMenu* which = where->addMenu(QString::fromUtf8(button.button));
            AddCommand(which, button.down, {kinds[i], button.code, ACTION_DOWN});
            AddCommand(which, button.up, {kinds[i], button.code, ACTION_UP});
        }
    }
    // Code and action keep their default 0, yet three numbers are still stored: Delete becomes 4,
    // 0, 0 and decodes to an equal command.
    AddCommand(menu, english ? "Modify Delay" : "修改延迟", {EventMenuCommand::ModifyDelay});
    AddCommand(menu, english ? "Delete" : "删除", {EventMenuCommand::Delete});
    ApplyOwnerDrawnLook(menu);
    return menu;
}

EventMenuCommand EventMenuCommandOf(const QAction* action)
{
    if (!action)
        return {};
    const QList<int> data = action->data().value<QList<int>>();
    // An action without this data, such as the title of a submenu, gives an empty list and so the
    // None command.
    if (data.size() != 3)
        return {};
    return {static_cast<EventMenuCommand::Kind>(data[0]), static_cast<uint8_t>(data[1]),
            static_cast<uint8_t>(data[2])};
}
