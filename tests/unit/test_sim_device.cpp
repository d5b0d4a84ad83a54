// The virtual mouse's own behaviour: what it keeps from feature reports and how its buttons
// switch DPI level and report rate.
#include "sim_commands.h"
#include "sim_device.h"

#include <gtest/gtest.h>

namespace {

// The list gives only the leading bytes; the rest up to nine are zeros, so a test names just the
// bytes it cares about.
void Feature(SimDevice& device, std::vector<uint8_t> report)
{
    report.resize(9, 0);
    device.HandleFeatureReport(report.data(), report.size());
}

} // namespace

TEST(SimDevice, KeepsEveryConfigurationItReceives)
{
    SimDevice device;
    Feature(device, {0x07, 0x10, 0x09, 0x0A});
    Feature(device, {0x07, 0x11, 0x01, 0x00});
    // The low digit of 0x41 selects level 1, and the mask 0x0B turns on levels 0, 1 and 3.
    Feature(device, {0x07, 0x09, 0x41, 0x79, 0x0B}); // level 1: code 7; level 1 in use
    Feature(device, {0x07, 0x13, 0x7F, 0x16});
    Feature(device, {0x07, 0x12, 0x00, 0x25});
    Feature(device, {0x07, 0x15, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09});
    Feature(device, {0x07, 0x16, 0x00, 0xFE});
    Feature(device, {0x07, 0x17, 0x01, 0x92});
    // Had this been taken, the state text below would hold a line for button 1.
    Feature(device, {0x06, 0x10, 0x01, 0x05}); // another report ID: ignored
    Feature(device, {0x07, 0x20});
    // Codes, mask and fire time read in decimal (0x0A is 10, 0x0B is 11, 0x0025 is 37), while
    // keys, mouse buttons and the consumer code stay in hex. No report above sets the report rate,
    // so 2 is the starting value.
    EXPECT_EQ(device.StateText(), "button.9=10\n"
                                  "dpi.code.0=0\ndpi.code.1=7\ndpi.code.2=0\ndpi.code.3=0\n"
                                  "dpi.enable_mask=11\ndpi.level=1\n"
                                  "wheel=1\nled=6\nfire_time=37\n"
                                  "keys=04 05 06 07 08 09\nmouse_buttons=FE\nconsumer=0192\n"
                                  "report_rate=2\nexited=1\n");
}

TEST(SimDevice, ShortOrEmptyReportsAreSafe)
{
    SimDevice device;
    const uint8_t shortReport[] = {0x07, 0x12, 0x01};
    device.HandleFeatureReport(shortReport, sizeof shortReport);
    // A length of 0 must leave the fire time from the previous report alone, which is why the
    // check comes after both calls.
    device.HandleFeatureReport(shortReport, 0);
    EXPECT_EQ(device.Settings().fireTime, 0x0100); // missing bytes count as 0
}

TEST(SimDevice, DpiButtonsSwitchAmongEnabledLevelsAndReportTheLevel)
{
    struct Case {
        uint8_t function, mask, start;
        std::vector<uint8_t> levels; // byte 2 of successive presses
    };
    // Mask 0x0B enables levels 0, 1 and 3, so function 6 starting at 1 goes up to 3, wraps to 0
    // and returns to 1. Function 12 goes down: from 1 to 0, then round to 3 and 2.
    const std::vector<Case> cases = {
        {6, 0x0F, 0, {1, 2, 3, 0}}, {6, 0x0B, 1, {3, 0, 1, 3}}, // level 2 is off
        {11, 0x05, 0, {2, 0, 2}},   {12, 0x0F, 1, {0, 3, 2}},
        {6, 0x00, 2, {2, 2}}, // nothing enabled: the level stays
    };
    for (const Case& c : cases) {
        SimDevice device;
        Feature(device, {0x07, 0x10, 0x04, c.function});
        Feature(device, {0x07, 0x09, static_cast<uint8_t>(0x40 + c.start), 0x48, c.mask});
        for (uint8_t level : c.levels) {
            auto report = device.Press(4);
            // Stops the test before the bytes below are indexed.
            ASSERT_EQ(report.size(), 9u);
            EXPECT_EQ(report[1], 0xF4);
            EXPECT_EQ(report[2], level)
                << "function " << int(c.function) << " mask " << int(c.mask);
        }
        // A release carries 0x80 in byte 2, where a press carries the level.
        EXPECT_EQ(device.Release(4)[2], 0x80);
    }
}

TEST(SimDevice, ReportRateButtonCyclesFourRates)
{
    SimDevice device;
    Feature(device, {0x07, 0x10, 0x05, 10});
    std::vector<int> rates;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device.Press(5)[2], 0);
        rates.push_back(device.Settings().reportRate);
    }
    // The cycle starts from the initial rate 2, so the first press gives 3 and the second wraps to
    // 0. The input report itself keeps 0 in byte 2.
    EXPECT_EQ(rates, (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(device.Press(3)[2], 0); // an ordinary button changes nothing
    EXPECT_EQ(device.Settings().reportRate, 2);
}

TEST(SimCommands, LinesBecomeReportsOrErrors)
{
    SimDevice device;
    struct Case {
        std::string line;
        std::vector<uint8_t> input;
        bool error;
    };
    // Button numbers run from 1 to 15 and appear as 0xF0 plus the number. Typed input goes out at
    // its own length, without padding to nine bytes, and blanks between the hex pairs are
    // optional; half a pair or 65 bytes is an error. An empty line is neither input nor error.
    const std::vector<Case> cases = {
        {"press 6", {0x06, 0xF6, 0, 0, 0, 0, 0, 0, 0}, false},
        {"release 15", {0x06, 0xFF, 0x80, 0, 0, 0, 0, 0, 0}, false},
        {"input 06 f6 02", {0x06, 0xF6, 0x02}, false},
        {"input 06F6", {0x06, 0xF6}, false},
        {"", {}, false},
        {"press 16", {}, true},
        {"press 0", {}, true},
        {"press x", {}, true},
        {"press 3 4", {}, true},
        {"input 06 F", {}, true},
        {"input", {}, true},
        {"input " + std::string(65 * 2, 'a'), {}, true},
        {"jump", {}, true},
    };
    for (const Case& c : cases) {
        SimCommandOutcome outcome = RunSimCommand(device, c.line);
        EXPECT_EQ(outcome.input, c.input) << c.line;
        EXPECT_EQ(!outcome.error.empty(), c.error) << c.line;
        EXPECT_FALSE(outcome.unplug);
    }
    // Unplugging is only a flag in the outcome, so the same device still answers the state command
    // afterwards.
    EXPECT_TRUE(RunSimCommand(device, "unplug").unplug);
    EXPECT_EQ(RunSimCommand(device, "state").output, device.StateText());
}
