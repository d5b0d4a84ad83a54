#include "core/model/settings_model.h"

#include <gtest/gtest.h>

#include <utility>

TEST(SettingsModel, ResetValuesGiveTheFactoryDpiLevels)
{
    g_macroMode2 = 1;
    ApplyDefaultSettings();
    const int expected[DPI_LEVEL_COUNT] = {800, 1600, 2400, 4000};
    for (int level = 0; level < DPI_LEVEL_COUNT; ++level) {
        EXPECT_EQ(DpiForDeviceCode(DpiStepCode(g_dpiSet[level])), expected[level]);
        EXPECT_EQ(g_dpiEnabled[level], 1);
    }
    EXPECT_EQ(g_dpiLevel, 0);
    EXPECT_EQ(g_macroMode2, 1) << "the macro mode is not among the built-in defaults";
    for (int button = 0; button < BUTTON_COUNT; ++button)
        EXPECT_EQ(g_buttonFunction[button], g_defaultButtonFunctions[button]);
    g_macroMode2 = 0;
}

TEST(SettingsModel, StepLookUpsStayInsideTheirTables)
{
    EXPECT_EQ(DpiStepCode(0), 1);
    EXPECT_EQ(DpiStepCode(11), 15);
    EXPECT_EQ(DpiStepCode(200), 15);
    EXPECT_EQ(DpiStepCode(-1), 1);

    // The DPI shown for a device code: the table's value, 200 for a code it lacks.
    const std::pair<int, int> cases[] = {{1, 200},   {7, 1600}, {8, 200},  {9, 2000},  {13, 3200},
                                         {15, 4800}, {0, 200},  {16, 200}, {255, 200}, {-1, 200}};
    for (const auto& [code, dpi] : cases)
        EXPECT_EQ(DpiForDeviceCode(code), dpi) << "code " << code;
}
