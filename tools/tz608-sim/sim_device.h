// The virtual TZ-608's device logic, apart from any transport: its identity and report
// descriptor, the settings it keeps from the feature reports it receives, and the input reports
// its buttons produce (including the DPI level and report rate it switches by itself).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint8_t SIM_INPUT_REPORT_ID = 6;
constexpr uint8_t SIM_FEATURE_REPORT_ID = 7;
// Payload bytes after the report ID in the vendor input and feature reports.
constexpr size_t SIM_REPORT_PAYLOAD = 8;
constexpr int SIM_REPORT_RATE_COUNT = 4;

struct SimSettings {
    std::map<int, uint8_t> buttonFunctions; // device button number -> device function code
    std::array<uint8_t, 4> dpiCodes{};      // device DPI code of each level
    uint8_t dpiLevel = 0;
    uint8_t dpiEnableMask = 0x0F;
    uint8_t wheel = 0;
    uint8_t ledCode = 0;
    uint16_t fireTime = 0; // in units of 8 ms, as sent
    std::array<uint8_t, 6> heldKeys{};
    uint8_t mouseButtons = 0xFF; // active low, as sent
    uint16_t consumerUsage = 0;
    int reportRate = 2; // 0..3: 125, 250, 500, 1000 reports a second
    bool exited = false;
};

class SimDevice {
public:
    uint16_t VendorId() const;
    uint16_t ProductId() const;
    // A standard mouse, a keyboard, the vendor input collection (usage page 0xFF00) and the
    // vendor feature collection (0xFF01), all with report IDs.
    static const std::vector<uint8_t>& ReportDescriptor();

    // Takes a feature report (report ID first) and keeps what it configures. Reports with
    // another ID or an unknown command change nothing.
    void HandleFeatureReport(const uint8_t* data, size_t size);

    // The input report for a press or release of device button 1..15; a press of a DPI or
    // report-rate button switches first. Empty for a button number out of range.
    std::vector<uint8_t> Press(int button);
    std::vector<uint8_t> Release(int button);

    // The held settings as key=value lines.
    std::string StateText() const;
    const SimSettings& Settings() const { return m_settings; }

private:
    SimSettings m_settings;
};
