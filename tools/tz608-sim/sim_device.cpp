/*
 * Models the mouse as one settings record that feature reports write and button presses read.
 * HandleFeatureReport stores what the host configures. Press looks up the function stored for the
 * button, may switch the DPI level or report rate on its own, and returns the input report for the
 * caller to send. StateText prints the record. There is no locking, so calls have to come one at a
 * time.
 */
#include "sim_device.h"

#include "core/platform/diag/hex_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Device function codes the mouse acts on itself.
constexpr uint8_t FUNCTION_DPI_CYCLE = 6;
constexpr uint8_t FUNCTION_DPI_UP = 11;
constexpr uint8_t FUNCTION_DPI_DOWN = 12;
constexpr uint8_t FUNCTION_REPORT_RATE = 10;

// Button 1 reports 241 (0xF1) and button 15 reports 255 (0xFF), the largest value a byte holds, so
// a higher button number would wrap round.
constexpr uint8_t EVENT_CODE_BASE = 240;
// Shares its byte with the new DPI level of a press, which is 0..3, so the two cannot be confused.
constexpr uint8_t EVENT_RELEASED = 0x80;

std::vector<uint8_t> BuildDescriptor()
{
    return {
        // Mouse: report 1, five buttons, 16-bit X and Y, wheel.
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, //
        0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, //
        0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01,             //
        0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F, //
        0x75, 0x10, 0x95, 0x02, 0x81, 0x06,                                     //
        0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x06, //
        0xC0, 0xC0,                                                             //
        // Keyboard: report 2, modifiers, reserved byte, six keys; five LEDs out.
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x02, 0x05, 0x07, 0x19, 0xE0, //
        0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, //
        0x95, 0x01, 0x75, 0x08, 0x81, 0x01,                                     //
        0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x95, 0x05, 0x75, 0x01, 0x91, 0x02, //
        0x95, 0x01, 0x75, 0x03, 0x91, 0x01,                                     //
        0x05, 0x07, 0x19, 0x00, 0x29, 0xFF, 0x15, 0x00, 0x26, 0xFF, 0x00,       //
        0x95, 0x06, 0x75, 0x08, 0x81, 0x00, 0xC0,                               //
        // Vendor input: report 6, eight bytes.
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, SIM_INPUT_REPORT_ID, //
        0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,                //
        0x95, SIM_REPORT_PAYLOAD, 0x81, 0x02, 0xC0,                          //
        // Vendor feature: report 7, eight bytes.
        0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, SIM_FEATURE_REPORT_ID, //
        0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,                  //
        0x95, SIM_REPORT_PAYLOAD, 0xB1, 0x02, 0xC0,                            //
    };
}

bool LevelEnabled(uint8_t mask, int level)
{
    return (mask >> level) & 1;
}

// The next enabled level in the given direction, wrapping; the current one when none is.
uint8_t NextEnabledLevel(uint8_t current, uint8_t mask, int step)
{
    // Tries the three other levels first and the current one last, at i = 4. Adding 4 before the
    // second % is needed because % keeps the sign: from level 0 with step -1, -1 % 4 is -1, which
    // becomes 3. With mask 0x05, a step up from level 0 skips 1 and lands on 2.
    for (int i = 1; i <= 4; ++i) {
        int level = ((current + step * i) % 4 + 4) % 4;
        if (LevelEnabled(mask, level))
            return static_cast<uint8_t>(level);
    }
    return current;
}

} // namespace

uint16_t SimDevice::VendorId() const
{
    return DEVICE_VENDOR_ID;
}

uint16_t SimDevice::ProductId() const
{
    return DEVICE_PRODUCT_ID;
}

const std::vector<uint8_t>& SimDevice::ReportDescriptor()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<uint8_t> descriptor = BuildDescriptor();
    return descriptor;
}

void SimDevice::HandleFeatureReport(const uint8_t* data, size_t size)
{
    // Bytes the sender left out count as 0.
    std::array<uint8_t, 1 + SIM_REPORT_PAYLOAD> r{};
    // Anything past the ninth byte is cut off. A short report still takes effect: 07 10 03 sets
    // button 3 to function 0.
    std::memcpy(r.data(), data, std::min(size, r.size()));
    if (size == 0 || r[0] != SIM_FEATURE_REPORT_ID)
        return;
    SimSettings& s = m_settings;
    switch (r[1]) {
    case 0x10:
        s.buttonFunctions[r[2]] = r[3];
        break;
    case 0x11:
        s.wheel = r[2];
        break;
    case 0x09: {
        // One report carries three settings. With r[2] = 0x41, r[3] = 0x5A and r[4] = 0x07, level
        // 2 (0xA - 8) gets DPI code 5, level 1 becomes current and levels 0 to 2 are enabled. A
        // low nibble outside 8..11 leaves the codes alone and r[2] outside 0x40..0x43 leaves the
        // current level, but the mask is taken in either case.
        int level = (r[3] & 0x0F) - 8;
        if (level >= 0 && level < 4)
            s.dpiCodes[level] = r[3] >> 4;
        if (r[2] >= 0x40 && r[2] < 0x44)
            s.dpiLevel = r[2] - 0x40;
        s.dpiEnableMask = r[4] & 0x0F;
        break;
    }
    case 0x13:
        s.ledCode = static_cast<uint8_t>(r[3] - 0x10);
        break;
    case 0x12:
        // High byte first: 0x01 0x2C becomes 300, which is 2.4 seconds in units of 8 ms.
        s.fireTime = static_cast<uint16_t>(r[2] << 8 | r[3]);
        break;
    case 0x15:
        std::memcpy(s.heldKeys.data(), &r[2], s.heldKeys.size());
        break;
    case 0x16:
        s.mouseButtons = r[3];
        break;
    case 0x17:
        s.consumerUsage = static_cast<uint16_t>(r[2] << 8 | r[3]);
        break;
    case 0x20:
        // Merely recorded: later reports and presses are handled as before.
        s.exited = true;
        break;
    default:
        break;
    }
}

std::vector<uint8_t> SimDevice::Press(int button)
{
    if (button < 1 || button > 15)
        return {};
    std::vector<uint8_t> report(1 + SIM_REPORT_PAYLOAD, 0);
    report[0] = SIM_INPUT_REPORT_ID;
    report[1] = static_cast<uint8_t>(EVENT_CODE_BASE + button);
    // Uses find because operator[] would add an entry, which StateText would then print. A button
    // that was never configured counts as function 0 and just reports its press.
    auto it = m_settings.buttonFunctions.find(button);
    uint8_t function = it == m_settings.buttonFunctions.end() ? 0 : it->second;
    SimSettings& s = m_settings;
    if (function == FUNCTION_DPI_CYCLE || function == FUNCTION_DPI_UP) {
        // The level is switched before it goes into the report, so the host learns the new one. If
        // no other level is enabled, the report repeats the current level.
        s.dpiLevel = NextEnabledLevel(s.dpiLevel, s.dpiEnableMask, 1);
        report[2] = s.dpiLevel;
    } else if (function == FUNCTION_DPI_DOWN) {
        s.dpiLevel = NextEnabledLevel(s.dpiLevel, s.dpiEnableMask, -1);
        report[2] = s.dpiLevel;
    } else if (function == FUNCTION_REPORT_RATE) {
        // From the initial 2 the rate goes to 3, then 0, then 1. Unlike the DPI level, it is not
        // put into the report.
        s.reportRate = (s.reportRate + 1) % SIM_REPORT_RATE_COUNT;
    }
    return report;
}

// Does not look at the button's function: DPI level and report rate switch on the press alone.
std::vector<uint8_t> SimDevice::Release(int button)
{
    if (button < 1 || button > 15)
        return {};
    std::vector<uint8_t> report(1 + SIM_REPORT_PAYLOAD, 0);
    report[0] = SIM_INPUT_REPORT_ID;
    report[1] = static_cast<uint8_t>(EVENT_CODE_BASE + button);
    report[2] = EVENT_RELEASED;
    return report;
}

std::string SimDevice::StateText() const
{
    const SimSettings& s = m_settings;
    std::string text;
    auto line = [&text](const std::string& key, const std::string& value) {
        text += key + "=" + value + "\n";
    };
    // The map is sorted, so buttons print in ascending order, and those never configured are left
    // out.
    for (const auto& [button, function] : s.buttonFunctions)
        line("button." + std::to_string(button), std::to_string(function));
    for (size_t i = 0; i < s.dpiCodes.size(); ++i)
        line("dpi.code." + std::to_string(i), std::to_string(s.dpiCodes[i]));
    line("dpi.enable_mask", std::to_string(s.dpiEnableMask));
    line("dpi.level", std::to_string(s.dpiLevel));
    line("wheel", std::to_string(s.wheel));
    line("led", std::to_string(s.ledCode));
    line("fire_time", std::to_string(s.fireTime));
    line("keys", FormatHex(s.heldKeys.data(), s.heldKeys.size()));
    line("mouse_buttons", FormatHex(&s.mouseButtons, 1));
    uint8_t consumer[2] = {static_cast<uint8_t>(s.consumerUsage >> 8),
                           static_cast<uint8_t>(s.consumerUsage)};
    line("consumer", FormatHex(consumer, 1) + FormatHex(consumer + 1, 1));
    line("report_rate", std::to_string(s.reportRate));
    line("exited", s.exited ? "1" : "0");
    return text;
}
