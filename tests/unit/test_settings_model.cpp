/*
 * Checks the global settings model in two ways: that a reset brings back the factory values
 * whatever was set before, and that the DPI look-ups accept numbers outside their tables. A DPI
 * level holds a step, DpiStepCode turns the step into a device code, and DpiForDeviceCode turns
 * that code into the DPI shown.
 */
#include "core/model/settings_model.h"

#include <gtest/gtest.h>

#include <utility>

TEST(SettingsModel, ResetValuesGiveTheFactorySettings)
{
    // All of these differ from the factory values, so a setting that the reset forgot would show
    // up.
    g_macroMode2 = 1;
    g_dpiLevel = 2;
    g_wheelStatus = 1;
    g_ledStatus = 3;
    g_pointerSpeed = 9;
    g_wheelSpeed = 9;
    g_reportRate = 0;
    g_fireTime = 300;
    ApplyDefaultSettings();
    EXPECT_EQ(g_wheelStatus, 0);
    EXPECT_EQ(g_ledStatus, 0);
    EXPECT_EQ(g_pointerSpeed, 4);
    EXPECT_EQ(g_wheelSpeed, 2);
    EXPECT_EQ(g_reportRate, 2);
    EXPECT_EQ(g_fireTime, 50);
    const int steps[4] = {3, 6, 8, 10};
    const int dpi[4] = {800, 1600, 2400, 4000};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(g_dpiSet[level], steps[level]) << level;
        // Goes through both look-ups: step 3 must come out as 800 DPI and step 10 as 4000.
        EXPECT_EQ(DpiForDeviceCode(DpiStepCode(g_dpiSet[level])), dpi[level]) << level;
        EXPECT_EQ(g_dpiEnabled[level], 1) << level;
    }
    EXPECT_EQ(g_dpiLevel, 0);
    EXPECT_EQ(g_macroMode2, 1) << "the macro mode is not among the built-in defaults";
    const int functions[7] = {1, 2, 3, 5, 4, 6, 13};
    for (int button = 0; button < 7; ++button)
        EXPECT_EQ(g_buttonFunction[button], functions[button]) << "button " << button;
    // The reset does not touch this global, so it is put back by hand for the tests that follow.
    g_macroMode2 = 0;
}

TEST(SettingsModel, StepLookUpsStayInsideTheirTables)
{
    EXPECT_EQ(DpiStepCode(0), 1);
    EXPECT_EQ(DpiStepCode(11), 15);
    // Steps run from 0 to 11; a number outside takes the code of the nearest end, 1 or 15.
    EXPECT_EQ(DpiStepCode(200), 15);
    EXPECT_EQ(DpiStepCode(-1), 1);

    // The DPI shown for a device code: the table's value, 200 for a code it lacks.
    const std::pair<int, int> cases[] = {{1, 200},   {7, 1600}, {8, 200},  {9, 2000},  {13, 3200},
                                         {15, 4800}, {0, 200},  {16, 200}, {255, 200}, {-1, 200}};
    for (const auto& [code, dpi] : cases)
        EXPECT_EQ(DpiForDeviceCode(code), dpi) << "code " << code;
}
