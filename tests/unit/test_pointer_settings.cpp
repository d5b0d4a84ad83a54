#include "core/platform/pointer_settings.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PointerSettingsFile : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_file = m_dir.File("pointer.txt");
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_file};
};

} // namespace

TEST_F(PointerSettingsFile, ReadsAndWritesTheTwoLines)
{
    WriteWholeFile(m_file, "speed=7\r\nwheel=3\r\n");
    EXPECT_EQ(GetPointerSpeed(), 7);
    EXPECT_EQ(GetWheelScrollLines(), 3);

    EXPECT_TRUE(SetPointerSpeed(10));
    EXPECT_EQ(ReadWholeFile(m_file), "speed=10\nwheel=3\n");
    EXPECT_TRUE(SetWheelScrollLines(5));
    EXPECT_EQ(ReadWholeFile(m_file), "speed=10\nwheel=5\n");
}

TEST_F(PointerSettingsFile, AMissingFileOrLineOrABadNumberFailsTheRead)
{
    EXPECT_FALSE(GetPointerSpeed());
    EXPECT_FALSE(GetWheelScrollLines());

    const char* contents[] = {"wheel=3\n",  "speed=\n",   "speed=fast\n",
                              "speed=7x\n", " speed=7\n", "speed=99999999999\n"};
    for (const char* text : contents) {
        WriteWholeFile(m_file, text);
        EXPECT_FALSE(GetPointerSpeed()) << text;
    }
    WriteWholeFile(m_file, "speed=7\n");
    EXPECT_FALSE(GetWheelScrollLines());
}

TEST_F(PointerSettingsFile, AWriteAddsAMissingLineAndKeepsOthers)
{
    WriteWholeFile(m_file, "# test\nspeed=4\n");
    EXPECT_TRUE(SetWheelScrollLines(2));
    EXPECT_EQ(ReadWholeFile(m_file), "# test\nspeed=4\nwheel=2\n");
}

TEST(GnomePointerSpeed, LevelsMapOntoMinusOneToOne)
{
    EXPECT_DOUBLE_EQ(GnomeSpeedFromLevel(10), 0.0);
    EXPECT_DOUBLE_EQ(GnomeSpeedFromLevel(20), 1.0);
    EXPECT_DOUBLE_EQ(GnomeSpeedFromLevel(1), -0.9);
    EXPECT_DOUBLE_EQ(GnomeSpeedFromLevel(0), -0.9);
    EXPECT_DOUBLE_EQ(GnomeSpeedFromLevel(99), 1.0);
    for (int level = 1; level <= 20; ++level)
        EXPECT_EQ(LevelFromGnomeSpeed(GnomeSpeedFromLevel(level)), level);
    EXPECT_EQ(LevelFromGnomeSpeed(-1.0), 1);
    EXPECT_EQ(LevelFromGnomeSpeed(0.04), 10);
    EXPECT_EQ(LevelFromGnomeSpeed(5.0), 20);
}
