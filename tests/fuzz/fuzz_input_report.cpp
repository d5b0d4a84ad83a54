// Input reports come from the mouse: a run of reports through the reader's hand-over and the
// worker's DPI and report-rate follow-ups must keep every value inside its range.
#include "core/device/device_threads.h"
#include "core/model/settings_model.h"
#include "scratch_dir.h"

#include <cstdlib>

namespace {

struct Setup {
    Setup()
    {
        // A DPI level that follows the mouse is saved into config.ini.
        g_configPath = (m_dir.Path() / "config.ini").string();
        g_curConfig = 1;
        // Every button follows the mouse's DPI level and report rate and has no host function.
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            g_buttonTracksDpi[i] = 1;
            g_buttonCyclesReportRate[i] = 1;
            g_buttonFunction[i] = 0;
        }
    }
    ScratchDir m_dir{"tz608-fuzz-input"};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (size == 0)
        return 0;
    g_macroMode2 = data[0] & 1;
    ++data;
    --size;
    // The following bytes are reports of 1 to 9 bytes, each preceded by its length.
    while (size > 0) {
        const size_t length = std::min<size_t>(data[0] % 10, size - 1);
        HandleInputReport(data + 1, length);
        if (g_deviceEventPending != 0 && g_deviceEventPending != 1)
            std::abort();
        if (g_deviceEventPending == 1) {
            HandleDeviceEvent(g_deviceEventCode);
            g_deviceEventPending = 0;
            g_macroStopRequest = 0;
        }
        if (g_dpiLevel < 0 || g_dpiLevel >= DPI_LEVEL_COUNT || g_reportRate > 3)
            std::abort();
        data += 1 + length;
        size -= 1 + length;
    }
    return 0;
}
