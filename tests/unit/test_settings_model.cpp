#include "core/model/settings_model.h"

#include <gtest/gtest.h>

TEST(SettingsModel, ResetValuesGiveTheFactoryDpiLevels)
{
    g_macroMode2 = 1;
    ApplyDefaultSettings();
    const int expected[DPI_LEVEL_COUNT] = {800, 1600, 2400, 4000};
    for (int level = 0; level < DPI_LEVEL_COUNT; ++level) {
        EXPECT_EQ(DpiStepValue(g_dpiSet[level]), expected[level]);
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
    EXPECT_EQ(DpiStepValue(255), 4800);
}
