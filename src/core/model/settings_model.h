// The settings model: the one shared copy of the mouse's settings, the application state and
// the device link's hand-over state. The window thread, the input reader, the event worker and
// the LED preview all read and write these directly; the ones more than one thread touches are
// atomics of the documented width, so each read and write is whole and race-free.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Logical buttons 0..6.
constexpr int BUTTON_COUNT = 7;
constexpr int DPI_LEVEL_COUNT = 4;
constexpr int DPI_STEP_COUNT = 12;
constexpr int REPORT_RATE_COUNT = 4;

// Profile numbers: 1..USER_PROFILE_COUNT are the user's profiles; two more have a meaning of
// their own.
constexpr int USER_PROFILE_COUNT = 5;
constexpr bool IsUserProfile(int number)
{
    return number >= 1 && number <= USER_PROFILE_COUNT;
}
constexpr int PROFILE_APPLIED = 6;  // the settings last sent to the mouse
constexpr int PROFILE_EXCHANGE = 7; // the only section of an exported profile file

// Device button number of each logical button (used in button reports and button events).
extern const std::array<uint8_t, BUTTON_COUNT> g_buttonReportCodes;
// Function of each logical button after a reset.
extern const std::array<uint8_t, BUTTON_COUNT> g_defaultButtonFunctions;
// The mouse's code for DPI step 0..11, and the DPI value shown for it.
extern const std::array<uint8_t, DPI_STEP_COUNT> g_dpiStepCodes;
extern const std::array<int, DPI_STEP_COUNT> g_dpiStepValues;
// The reports per second of report-rate level 0..3 (USB_SPEED), as the mouse steps through them.
extern const std::array<int, REPORT_RATE_COUNT> g_reportRateValues;

// --- Settings stored in a profile ---------------------------------------------------------
extern std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonFunction; // function codes
extern std::atomic<int32_t> g_dpiLevel;                                 // 0..3, level in use
extern std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiSet;      // 0..11, step per level
extern std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiEnabled;  // 0 or 1
extern std::atomic<int32_t> g_wheelStatus;                              // 0 or 1
extern std::atomic<uint8_t> g_ledStatus;                                // 0..3
extern std::atomic<uint8_t> g_pointerSpeed;                             // 0..9
extern std::atomic<uint8_t> g_wheelSpeed;                               // 0..9, lines minus one
extern std::atomic<uint8_t> g_reportRate;                               // 0..3
extern std::atomic<int32_t> g_fireTime;                                 // 0..300
extern std::atomic<int32_t> g_macroMode2;                               // 0 or 1

// --- Values derived when the settings are sent ---------------------------------------------
extern std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiDeviceCode;
extern std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonTracksDpi;
extern std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonCyclesReportRate;
extern std::atomic<uint8_t> g_ledStatusSent;

// --- Application state ----------------------------------------------------------------------
// Paths are UTF-8 with '/' separators; folders carry no trailing '/'.
extern std::string g_exeDir;
// g_exeDir is the executable's own folder: a portable or build-tree run (see app_folder.h).
extern bool g_portableRun;
// Where what the utility can make again is kept (see AppFolder::cacheDir); empty for none.
extern std::string g_cacheDir;
extern std::string g_configPath;         // g_exeDir + "/config.ini"
extern std::string g_skinDir;            // g_exeDir + "/skins"
extern std::string g_macroFilePath;      // user macro file of the current language
extern std::atomic<int32_t> g_englishUi; // 1 English, 0 Chinese
extern std::atomic<int32_t> g_curConfig; // current profile 1..5 (0 when the file names none)
extern std::atomic<int32_t> g_windowWidth;
extern std::atomic<int32_t> g_windowHeight;

// --- Device link state ----------------------------------------------------------------------
constexpr size_t REPORT_BUFFER_SIZE = 256;
extern std::atomic<uint8_t> g_devicePresent;
extern std::atomic<int32_t> g_deviceEventPending;      // 1 while a button event waits or runs
extern std::atomic<uint8_t> g_deviceEventCode;         // 240 + device button number
extern std::atomic<int32_t> g_macroStopRequest;        // 1 asks the worker to stop its macro
extern std::array<std::atomic<uint8_t>, 6> g_heldKeys; // usages held down (report 0x15)
extern std::atomic<uint8_t> g_mouseButtonState;        // active low, bit 0 left (report 0x16)

// The built-in profile: what a reset writes into profile 1, and what stands in for a user
// profile that config.ini lacks. The buttons get g_defaultButtonFunctions; g_macroMode2 is not
// part of it.
struct BuiltInProfile {
    std::array<uint8_t, DPI_LEVEL_COUNT> dpiSet;
    std::array<uint8_t, DPI_LEVEL_COUNT> dpiEnabled;
    int32_t dpiLevel;
    int32_t wheelStatus;
    uint8_t ledStatus;
    uint8_t pointerSpeed;
    uint8_t wheelSpeed;
    uint8_t reportRate;
    int32_t fireTime;
};
inline constexpr BuiltInProfile BUILT_IN_PROFILE = {
    .dpiSet = {3, 6, 8, 10},
    .dpiEnabled = {1, 1, 1, 1},
    .dpiLevel = 0,
    .wheelStatus = 0,
    .ledStatus = 0,
    .pointerSpeed = 4,
    .wheelSpeed = 2,
    .reportRate = 2,
    .fireTime = 50,
};

// Puts the built-in profile into the profile settings (g_macroMode2 stays as it is).
void ApplyDefaultSettings();

// Table look-ups that stay inside their tables whatever a hand-edited profile holds: a step
// above 11 counts as step 11; a device code the table lacks shows as the first step's DPI.
uint8_t DpiStepCode(int step);
int DpiForDeviceCode(int code);
