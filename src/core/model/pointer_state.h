// What the pointer handlers keep for the painter: the page shown, the item under the pointer on
// each layout and whether the primary button is held. Written on the window thread; the page is
// also read by the LED preview thread.
#pragma once

#include <atomic>
#include <cstdint>

// The item number that stands for no item of a layout.
constexpr int NO_ITEM = 255;

// Pages of the main window.
constexpr uint8_t PAGE_MAIN = 0;
constexpr uint8_t PAGE_ADVANCED = 1;
constexpr uint8_t PAGE_COLOUR = 2;

extern std::atomic<uint8_t> g_currentPage; // PAGE_MAIN at start

// Item under the pointer, NO_ITEM for none: main layout (on the advanced and colour pages only
// the header items 0..19), advanced layout, colour layout; and their values at the last move.
extern int32_t g_hoverMain;
extern int32_t g_hoverAdvanced;
extern int32_t g_hoverColour;
extern int32_t g_lastHoverMain;
extern int32_t g_lastHoverAdvanced;
extern int32_t g_lastHoverColour;

// 1 from a press over an item until the next release.
extern uint8_t g_pointerPressed;

// The function menu: 1 after one was opened, until the next press on the main page closes it.
extern uint8_t g_functionMenuOpen;
// Main-layout item (25..31) of the button box whose function is being chosen; the logical
// button is this minus 25.
extern int32_t g_editedButtonItem;
// Screen position of the function menu and the warning dialog: just below the clicked box.
extern int32_t g_popupX;
extern int32_t g_popupY;
