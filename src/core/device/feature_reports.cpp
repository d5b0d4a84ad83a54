/*
 * Composes each command in the shared buffer and passes it to SendLocked, which adds the report ID
 * and writes it to the channel. Helpers ending in Locked expect the caller to hold the mutex,
 * since one thread cannot lock a std::mutex twice. Key and mouse button reports carry the whole
 * held state, so SendKeyEvent first updates g_heldKeys or g_mouseButtonState and then sends all of
 * it.
 */
#include "core/device/feature_reports.h"

#include "core/device/device_link.h"
#include "core/device/device_thread_control.h"
#include "core/platform/hid/hid.h"

#include <chrono>

std::mutex g_featureReportMutex;
std::array<uint8_t, REPORT_BUFFER_SIZE> g_featureReport{};

namespace {

constexpr auto RELEASE_STEP = std::chrono::milliseconds(10);

// Caller holds g_featureReportMutex and has written the report's bytes from byte 1 on.
void SendLocked()
{
    g_featureReport[0] = SETTINGS_REPORT_ID;
    const size_t length = WriteTransferLength();
    if (length > 0)
        HidSetFeature(g_hWriteChannel.load(), g_featureReport.data(), length);
}

void SendKeysLocked()
{
    g_featureReport[1] = COMMAND_KEYS;
    for (size_t slot = 0; slot < g_heldKeys.size(); ++slot)
        g_featureReport[2 + slot] = g_heldKeys[slot];
    SendLocked();
}

void SendMouseButtonsLocked()
{
    g_featureReport[1] = COMMAND_MOUSE_BUTTONS;
    g_featureReport[3] = g_mouseButtonState;
    SendLocked();
}

void SendConsumerLocked(uint16_t usage)
{
    g_featureReport[1] = COMMAND_CONSUMER;
    g_featureReport[2] = static_cast<uint8_t>(usage >> 8);
    g_featureReport[3] = static_cast<uint8_t>(usage & 0xFF);
    SendLocked();
}

// The mouse lets go of every key it holds for the utility.
void ReleaseKeysLocked()
{
    for (auto& slot : g_heldKeys)
        slot = 0;
    SendKeysLocked();
}

// The mouse lets go of its left, right and middle buttons.
void ReleaseButtonsLocked()
{
    // A set bit means released, so 0x07 lets go of bits 0 to 2 and keeps the others.
    g_mouseButtonState |= 0x07;
    SendMouseButtonsLocked();
}

// A step of ReleaseAllKeys; cut short when the device threads stop, since the releases must
// still go out before the exit report.
void WaitReleaseStep()
{
    WaitUnlessStopping(std::chrono::steady_clock::now() + RELEASE_STEP);
}

} // namespace

uint8_t DeviceFunctionCode(int32_t f, bool* tracksDpi, bool* cyclesReportRate)
{
    *tracksDpi = false;
    *cyclesReportRate = false;
    switch (f) {
    case 6:
        *tracksDpi = true;
        return 6;
    case 15:
        *tracksDpi = true;
        return 11;
    case 16:
        *tracksDpi = true;
        return 12;
    case 14:
        *cyclesReportRate = true;
        return 10;
    default:
        break;
    }
    // A negative f lands here too: -1 gives 255. Below, 11, 12, 13 and 17 become 7, 8, 9 and 13; 7
    // to 10 and anything above 17 give 0.
    if (f < 6)
        return static_cast<uint8_t>(f); // low byte, as the field is one byte wide
    if (f >= 11 && f <= 17)
        return static_cast<uint8_t>(f - 4);
    return 0;
}

uint8_t LedCode(uint8_t ledStatus)
{
    constexpr std::array<uint8_t, 4> codes = {0, 3, 6, 7};
    return ledStatus < codes.size() ? codes[ledStatus] : 0;
}

void SendButtonReport(int button)
{
    bool tracksDpi = false;
    bool cyclesReportRate = false;
    const uint8_t code =
        DeviceFunctionCode(g_buttonFunction[button], &tracksDpi, &cyclesReportRate);
    g_buttonTracksDpi[button] = tracksDpi ? 1 : 0;
    g_buttonCyclesReportRate[button] = cyclesReportRate ? 1 : 0;

    std::lock_guard lock(g_featureReportMutex);
    g_featureReport[1] = COMMAND_BUTTON;
    g_featureReport[2] = g_buttonReportCodes[button];
    g_featureReport[3] = code;
    SendLocked();
}

void SendWheelReport()
{
    std::lock_guard lock(g_featureReportMutex);
    g_featureReport[1] = COMMAND_WHEEL;
    g_featureReport[2] = static_cast<uint8_t>(g_wheelStatus & 0xFF);
    g_featureReport[3] = 0;
    SendLocked();
}

void SendDpiReport(int level)
{
    uint8_t mask = 0;
    // Bit n stands for level n, so the sum needs each g_dpiEnabled entry to be 0 or 1; levels 0
    // and 2 enabled give 1 + 4 = 5.
    for (int n = 0; n < DPI_LEVEL_COUNT; ++n)
        mask = static_cast<uint8_t>(mask + (g_dpiEnabled[n] << n));

    std::lock_guard lock(g_featureReportMutex);
    g_featureReport[1] = COMMAND_DPI;
    // Byte 2 carries the current level, byte 3 the level being described, and the two may differ.
    // Level 2 with device code 3 gives 3 * 16 + 8 + 2 = 58.
    g_featureReport[2] = static_cast<uint8_t>(0x40 + g_dpiLevel);
    g_featureReport[3] = static_cast<uint8_t>(g_dpiDeviceCode[level] * 16 + 8 + level);
    g_featureReport[4] = mask;
    SendLocked();
}

void SendLedReport()
{
    std::lock_guard lock(g_featureReportMutex);
    g_featureReport[1] = COMMAND_LED;
    g_featureReport[2] = 0x7F;
    g_featureReport[3] = static_cast<uint8_t>(0x10 + LedCode(g_ledStatus));
    SendLocked();
}

void SendFireTimeReport()
{
    // The division drops the remainder, and the result goes out high byte first: 8000 becomes
    // 1000, sent as 3 and 232.
    const int32_t t = g_fireTime / 8;
    std::lock_guard lock(g_featureReportMutex);
    g_featureReport[1] = COMMAND_FIRE_TIME;
    g_featureReport[2] = static_cast<uint8_t>((t >> 8) & 0xFF);
    g_featureReport[3] = static_cast<uint8_t>(t & 0xFF);
    g_featureReport[4] = 0;
    g_featureReport[5] = 0;
    g_featureReport[6] = 0;
    g_featureReport[7] = 0;
    SendLocked();
}

void SendKeyEvent(uint8_t code, uint8_t action)
{
    std::lock_guard lock(g_featureReportMutex);
    if (code < MOUSE_BUTTON_CODE_BASE) {
        if (action == KEY_ACTION_PRESS) {
            // The first free slot takes the key. With every slot in use the press is not recorded,
            // and the report repeats the keys already held.
            for (auto& slot : g_heldKeys)
                if (slot == 0) {
                    slot = code;
                    break;
                }
        } else if (action == KEY_ACTION_RELEASE) {
            for (size_t i = 0; i < g_heldKeys.size(); ++i)
                if (g_heldKeys[i] == code) {
                    // Closing the gap keeps the held keys packed from slot 0 in press order: 4, 5,
                    // 6 without 4 becomes 5, 6, 0.
                    for (size_t j = i; j + 1 < g_heldKeys.size(); ++j)
                        g_heldKeys[j] = g_heldKeys[j + 1].load();
                    g_heldKeys.back() = 0;
                    break;
                }
        }
        SendKeysLocked();
        return;
    }

    // Codes above 242 change no bit but still send the button state.
    const int bitIndex = code - MOUSE_BUTTON_CODE_BASE;
    if (bitIndex <= 2) {
        // A press clears the bit and a release sets it: pressing 241 turns 0x07 into 0x05.
        const uint8_t bit = static_cast<uint8_t>(1u << bitIndex);
        if (action == KEY_ACTION_PRESS)
            g_mouseButtonState &= static_cast<uint8_t>(~bit);
        else if (action == KEY_ACTION_RELEASE)
            g_mouseButtonState |= bit;
    }
    SendMouseButtonsLocked();
}

void ReleaseAllKeys()
{
    WaitReleaseStep();
    {
        // The lock is held for the send alone, so other reports can go out during the waits.
        std::lock_guard lock(g_featureReportMutex);
        ReleaseButtonsLocked();
    }
    WaitReleaseStep();
    std::lock_guard lock(g_featureReportMutex);
    ReleaseKeysLocked();
}

void SendConsumerReport(uint16_t usage)
{
    std::lock_guard lock(g_featureReportMutex);
    SendConsumerLocked(usage);
}

void SendExitReports()
{
    if (WriteChannelFailed())
        return;
    std::lock_guard lock(g_featureReportMutex);
    // These helpers rely on the lock taken above; calling ReleaseAllKeys here would lock the mutex
    // a second time.
    ReleaseKeysLocked();
    ReleaseButtonsLocked();
    SendConsumerLocked(0);
    g_featureReport[1] = COMMAND_EXIT;
    g_featureReport[2] = 0;
    g_featureReport[3] = 0;
    SendLocked();
}
