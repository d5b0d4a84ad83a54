// The ranges of the profile settings; each starts at 0. A profile read from a file may hold
// values outside them (they are kept as read); what the window, the command-line tool and the
// mouse's reports offer and expect stays inside. The DPI ranges are DPI_LEVEL_COUNT and
// DPI_STEP_COUNT of settings_model.h.
#pragma once

#include <cstdint>

constexpr int32_t MAX_FUNCTION_CODE = 54; // button functions 1..54; 0 does nothing
constexpr int MAX_LED_MODE = 3;
constexpr int MAX_POINTER_SPEED = 9;   // DPI_SPEED: the desktop's pointer speed, in ten steps
constexpr int MAX_WHEEL_SPEED = 9;     // WHEEL_SPEED: wheel lines minus one
constexpr int MAX_REPORT_RATE = 3;     // USB_SPEED
constexpr int32_t MAX_FIRE_TIME = 300; // FIRE_TIME, in milliseconds
