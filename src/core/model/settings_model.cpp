/*
 * Holds the shared settings, paths and device state, with the tables that tie logical buttons and
 * DPI steps to the mouse's codes. The variables start at zero, false or empty, except
 * g_mouseButtonState, so usable settings exist only once ApplyDefaultSettings or another writer
 * has stored them. A DPI value takes two hops: the level picks a step from g_dpiSet, and that step
 * indexes both g_dpiStepCodes and g_dpiStepValues.
 */
#include "core/model/settings_model.h"

#include <algorithm>

const std::array<uint8_t, BUTTON_COUNT> g_buttonReportCodes = {1, 2, 3, 5, 4, 6, 9};
const std::array<uint8_t, BUTTON_COUNT> g_defaultButtonFunctions = {1, 2, 3, 5, 4, 6, 13};
// Must stay in step order with g_dpiStepValues, since DpiForDeviceCode carries an index from one
// table to the other. The codes have gaps: 8, 10 and 12 do not occur.
const std::array<uint8_t, DPI_STEP_COUNT> g_dpiStepCodes = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 14, 15};
const std::array<int, DPI_STEP_COUNT> g_dpiStepValues = {200,  400,  600,  800,  1000, 1200,
                                                         1600, 2000, 2400, 3200, 4000, 4800};
const std::array<int, REPORT_RATE_COUNT> g_reportRateValues = {125, 250, 500, 1000};

std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonFunction{};
std::atomic<int32_t> g_dpiLevel{0};
std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiSet{};
std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiEnabled{};
std::atomic<int32_t> g_wheelStatus{0};
std::atomic<uint8_t> g_ledStatus{0};
std::atomic<uint8_t> g_pointerSpeed{0};
std::atomic<uint8_t> g_wheelSpeed{0};
std::atomic<uint8_t> g_reportRate{0};
std::atomic<int32_t> g_fireTime{0};
std::atomic<int32_t> g_macroMode2{0};

std::array<std::atomic<uint8_t>, DPI_LEVEL_COUNT> g_dpiDeviceCode{};
std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonTracksDpi{};
std::array<std::atomic<int32_t>, BUTTON_COUNT> g_buttonCyclesReportRate{};
std::atomic<uint8_t> g_ledStatusSent{0};

std::string g_exeDir;
bool g_portableRun = false;
std::string g_cacheDir;
std::string g_configPath;
std::string g_skinDir;
std::string g_macroFilePath;
std::atomic<int32_t> g_englishUi{0};
std::atomic<int32_t> g_curConfig{0};
std::atomic<int32_t> g_windowWidth{0};
std::atomic<int32_t> g_windowHeight{0};

std::atomic<uint8_t> g_devicePresent{0};
std::atomic<int32_t> g_deviceEventPending{0};
std::atomic<uint8_t> g_deviceEventCode{0};
std::atomic<int32_t> g_macroStopRequest{0};
std::array<std::atomic<uint8_t>, 6> g_heldKeys{};
// Active low, so all bits set means that no button is held.
std::atomic<uint8_t> g_mouseButtonState{0xFF};

void ApplyDefaultSettings()
{
    const BuiltInProfile& p = BUILT_IN_PROFILE;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = g_defaultButtonFunctions[i];
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        // These are steps, not codes or DPI values: level 0 gets step 3, which is code 4 and 800
        // DPI.
        g_dpiSet[i] = p.dpiSet[i];
        g_dpiEnabled[i] = p.dpiEnabled[i];
    }
    g_dpiLevel = p.dpiLevel;
    g_wheelStatus = p.wheelStatus;
    g_ledStatus = p.ledStatus;
    g_pointerSpeed = p.pointerSpeed;
    g_wheelSpeed = p.wheelSpeed;
    g_reportRate = p.reportRate;
    g_fireTime = p.fireTime;
}

uint8_t DpiStepCode(int step)
{
    // Step 20 is clamped to 11 and gives code 15; a negative step gives code 1.
    return g_dpiStepCodes[std::clamp(step, 0, DPI_STEP_COUNT - 1)];
}

int DpiForDeviceCode(int code)
{
    // Code 11 is found at index 8 and shows 2400; code 8 is not found and shows 200.
    const auto* found = std::find(g_dpiStepCodes.begin(), g_dpiStepCodes.end(), code);
    return found == g_dpiStepCodes.end() ? g_dpiStepValues.front()
                                         : g_dpiStepValues[found - g_dpiStepCodes.begin()];
}
