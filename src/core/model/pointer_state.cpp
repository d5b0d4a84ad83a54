/*
 * Sets the pointer state's start values; the edited item starts at 0, which names no button box,
 * so ChooseFunction ignores it.
 */
#include "core/model/pointer_state.h"

std::atomic<uint8_t> g_currentPage{PAGE_MAIN};

int32_t g_hoverMain = NO_ITEM;
int32_t g_hoverAdvanced = NO_ITEM;
int32_t g_hoverColour = NO_ITEM;
int32_t g_lastHoverMain = NO_ITEM;
int32_t g_lastHoverAdvanced = NO_ITEM;
int32_t g_lastHoverColour = NO_ITEM;

uint8_t g_pointerPressed = 0;

uint8_t g_functionMenuOpen = 0;
int32_t g_editedButtonItem = 0;
int32_t g_popupX = 0;
int32_t g_popupY = 0;
