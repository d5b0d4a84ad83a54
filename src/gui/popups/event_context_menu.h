// The context menu of the macro event list: Add Forward and Add Backward (left, right or middle
// button, down or up), Modify Delay and Delete, in the interface language.
#pragma once

#include <cstdint>

class QAction;
class QMenu;
class QWidget;

struct EventMenuCommand {
    enum Kind { None, InsertBefore, InsertAfter, ModifyDelay, Delete };
    Kind kind = None;
    uint8_t code = 0;   // the mouse button's event code, for the inserts
    uint8_t action = 0; // 1 press, 2 release, for the inserts
    friend bool operator==(const EventMenuCommand&, const EventMenuCommand&) = default;
};

// Builds the menu in the given language with the utility's menu look; each action carries its
// command (EventMenuCommandOf).
QMenu* NewEventContextMenu(QWidget* parent, bool english);

// The command a chosen action of that menu stands for; None for anything else.
EventMenuCommand EventMenuCommandOf(const QAction* action);
