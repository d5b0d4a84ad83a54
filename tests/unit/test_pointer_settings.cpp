/*
 * Drives the file-backed pointer settings through the public get and set functions, then checks
 * the conversion between speed levels 1 to 20 and each desktop's own number, and last which
 * backend a session's variables select. The file tests share a fixture that points
 * TZ608_POINTER_SETTINGS_FILE at a file in a temporary folder, so reads and writes land there and
 * not in the running desktop. The scale and choice tests pass everything in as arguments and need
 * no environment.
 */
#include "core/platform/desktop/pointer_settings.h"
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_speed_scale.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class PointerSettingsFile : public ::testing::Test {
protected:
    TempDir m_dir;
    // Members initialise in declaration order: this path needs m_dir, and the variable below needs
    // this path. The file itself is not created here, so a test starts without one.
    std::string m_file = m_dir.File("pointer.txt");
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_file};
};

} // namespace

TEST_F(PointerSettingsFile, ReadsAndWritesTheTwoLines)
{
    WriteWholeFile(m_file, "speed=7\r\nwheel=3\r\n");
    EXPECT_EQ(GetPointerSpeed(), 7);
    EXPECT_EQ(GetWheelScrollLines(), 3);

    // Changing one value rewrites the whole file: the untouched wheel line loses its CR too.
    EXPECT_TRUE(SetPointerSpeed(10));
    EXPECT_EQ(ReadWholeFile(m_file), "speed=10\nwheel=3\n");
    EXPECT_TRUE(SetWheelScrollLines(5));
    EXPECT_EQ(ReadWholeFile(m_file), "speed=10\nwheel=5\n");
}

TEST_F(PointerSettingsFile, AMissingFileOrLineOrABadNumberFailsTheRead)
{
    // Nothing has been written yet, so these two reads meet a missing file.
    EXPECT_FALSE(GetPointerSpeed());
    EXPECT_FALSE(GetWheelScrollLines());

    // In turn: no speed line, an empty value, letters, a trailing letter, a space before the key,
    // a vertical tab that is not trimmed like a CR, and a number too large for a 32-bit int.
    const char* contents[] = {"wheel=3\n",  "speed=\n",    "speed=fast\n",       "speed=7x\n",
                              " speed=7\n", "speed=7\v\n", "speed=99999999999\n"};
    for (const char* text : contents) {
        WriteWholeFile(m_file, text);
        EXPECT_FALSE(GetPointerSpeed()) << text;
    }
    WriteWholeFile(m_file, "speed=7\n");
    EXPECT_FALSE(GetWheelScrollLines());
}

TEST_F(PointerSettingsFile, AWriteAddsAMissingLineAndKeepsOthers)
{
    // A line that is no setting survives in place, and the missing key is appended after the
    // existing lines.
    WriteWholeFile(m_file, "# test\nspeed=4\n");
    EXPECT_TRUE(SetWheelScrollLines(2));
    EXPECT_EQ(ReadWholeFile(m_file), "# test\nspeed=4\nwheel=2\n");
}

// Found by fuzz_pointer_settings: a line ending in CR CR LF read as no value, and the rewrite
// after a speed change turned it into a line that read as 22222.
TEST_F(PointerSettingsFile, ALineReadsTheSameBeforeAndAfterARewrite)
{
    const std::string found("\x2c\x2a\x2fwhj\x87w/\r\r\n;j\x87w/\r\r\n.\r\r\nl;7\ns\n"
                            "wheel=22222\r\r\n111122111wl\xff");
    // A lone CR counts as a line break as well: in the third text the wheel line is found only
    // because the CR after x ends the line before it.
    const std::string lineEndings[] = {"wheel=4\r\r\n", "wheel=4\r", "x\rwheel=4", "wheel=4\n\r"};
    WriteWholeFile(m_file, found);
    EXPECT_EQ(GetWheelScrollLines(), 22222);
    EXPECT_TRUE(SetPointerSpeed(10));
    EXPECT_EQ(GetWheelScrollLines(), 22222);
    EXPECT_EQ(GetPointerSpeed(), 10);
    for (const std::string& text : lineEndings) {
        WriteWholeFile(m_file, text);
        EXPECT_EQ(GetWheelScrollLines(), 4) << testing::PrintToString(text);
        // Only the speed changes here, but the rewrite passes the wheel line through as well,
        // which is what could alter its value.
        EXPECT_TRUE(SetPointerSpeed(3));
        EXPECT_EQ(GetWheelScrollLines(), 4) << testing::PrintToString(text);
    }
}

TEST(PointerSpeedScale, LevelsMapOntoEachDesktopsRangeAndBack)
{
    struct Case {
        int level;
        double libinput, mate, xfce;
    };
    // Level 14 shows the three formulas: (14 - 10) / 10 = 0.4 for libinput, 1 + 14 * 9 / 20 = 7.3
    // for MATE and 14 / 2 = 7.0 for XFCE. Level 10 is the neutral one, 0.0 on libinput's scale.
    const Case cases[] = {
        {1, -0.9, 1.45, 0.5}, {2, -0.8, 1.9, 1.0},   {10, 0.0, 5.5, 5.0},
        {14, 0.4, 7.3, 7.0},  {18, 0.8, 9.1, 9.0},   {20, 1.0, 10.0, 10.0},
        {0, -0.9, 1.45, 0.5}, {99, 1.0, 10.0, 10.0}, // outside 1..20: the nearest end
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DesktopSpeedFromLevel(c.level, LIBINPUT_SPEED_SCALE), c.libinput, 1e-9)
            << c.level;
        EXPECT_NEAR(DesktopSpeedFromLevel(c.level, MATE_SPEED_SCALE), c.mate, 1e-9) << c.level;
        EXPECT_NEAR(DesktopSpeedFromLevel(c.level, XFCE_SPEED_SCALE), c.xfce, 1e-9) << c.level;
    }
    // Written as the tools take it and read back: the same level, on every scale.
    for (const DesktopSpeedScale& scale :
         {LIBINPUT_SPEED_SCALE, MATE_SPEED_SCALE, XFCE_SPEED_SCALE})
        for (int level = 1; level <= 20; ++level) {
            const std::string written = FormatDesktopNumber(DesktopSpeedFromLevel(level, scale));
            EXPECT_EQ(LevelFromDesktopSpeed(*ParseDesktopNumber(written), scale), level) << written;
        }
    // Values a user or another program set.
    EXPECT_EQ(LevelFromDesktopSpeed(-1.0, LIBINPUT_SPEED_SCALE), 1);
    // 0.04 lies at 10.4 on the level scale and rounds to 10, while 5.0 would be 60 and is held at
    // 20. NaN has no nearest level, so it reads as the neutral 10.
    EXPECT_EQ(LevelFromDesktopSpeed(0.04, LIBINPUT_SPEED_SCALE), 10);
    EXPECT_EQ(LevelFromDesktopSpeed(5.0, LIBINPUT_SPEED_SCALE), 20);
    EXPECT_EQ(LevelFromDesktopSpeed(NAN, LIBINPUT_SPEED_SCALE), 10);
    EXPECT_EQ(LevelFromDesktopSpeed(-1.0, MATE_SPEED_SCALE), 10); // never set
    EXPECT_EQ(LevelFromDesktopSpeed(0.1, XFCE_SPEED_SCALE), 1);
}

TEST(PointerSpeedScale, NumbersAsTheToolsPrintAndTakeThem)
{
    EXPECT_EQ(FormatDesktopNumber(0.0), "0.0");
    EXPECT_EQ(FormatDesktopNumber(-0.0), "0.0");
    EXPECT_EQ(FormatDesktopNumber(-1.0), "-1.0");
    // The product is slightly above 0.3 in binary, so printing every digit would give a long tail;
    // a whole number keeps its ".0" and negative zero loses its sign.
    EXPECT_EQ(FormatDesktopNumber(0.1 * 3), "0.3");
    EXPECT_EQ(FormatDesktopNumber(1 + 1.1 * 4.5), "5.95");

    EXPECT_EQ(ParseDesktopNumber("0.40000000000000002\n"), 0.4);
    EXPECT_EQ(ParseDesktopNumber(" 7,250000 "), 7.25);
    EXPECT_EQ(ParseDesktopNumber("+1"), 1.0);
    // strtod would accept nan, inf and the hexadecimal form, so the parser has to be stricter than
    // that; 1e999 overflows a double.
    for (const char* text : {"", "nan", "inf", "1e999", "0.5x", "--1", "0x1p3"})
        EXPECT_FALSE(ParseDesktopNumber(text)) << text;
}

TEST(PointerSettingsChoice, TheSessionPicksOneBackend)
{
    struct Case {
        DesktopSession session;
        const char* backend; // nullptr: none
    };
    // A settings file wins over any desktop. A colon-separated desktop list matches on one of its
    // entries, the desktop session name serves when the current desktop is empty, and a Wayland
    // display decides when the session type is empty. An unknown desktop gets xinput on X11 but
    // nothing on Wayland.
    const Case cases[] = {
        {{"/tmp/p", "KDE", "", "wayland", "", "wayland-0", ""}, "file /tmp/p"},
        {{"", "GNOME", "", "wayland", "", "wayland-0", ""}, "GNOME"},
        {{"", "ubuntu:GNOME", "", "x11", ":0", "", ""}, "GNOME"},
        {{"", "Budgie:GNOME", "", "x11", ":0", "", ""}, "GNOME"},
        {{"", "KDE", "", "wayland", "", "wayland-0", "5"}, "KDE Plasma (Wayland)"},
        {{"", "KDE", "", "x11", ":0", "", "5"}, "KDE Plasma (X11)"},
        {{"", "KDE", "", "", "", "wayland-0", "6"}, "KDE Plasma (Wayland)"},
        {{"", "X-Cinnamon", "", "x11", ":0", "", ""}, "Cinnamon"},
        {{"", "MATE", "", "x11", ":0", "", ""}, "MATE"},
        {{"", "XFCE", "", "x11", ":0", "", ""}, "XFCE"},
        {{"", "", "plasma", "x11", ":0", "", ""}, "KDE Plasma (X11)"},
        {{"", "", "xfce", "", ":0", "", ""}, "XFCE"},
        {{"", "i3", "", "x11", ":0", "", ""}, "X11 (xinput)"},
        {{"", "", "", "", ":1", "", ""}, "X11 (xinput)"},
        {{"", "sway", "", "wayland", "", "wayland-1", ""}, nullptr},
        {{"", "i3", "", "tty", "", "", ""}, nullptr},
        {{"", "", "", "", "", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        auto backend = ChoosePointerSettingsBackend(c.session);
        const std::string label =
            c.session.currentDesktop + "/" + c.session.desktopSession + "/" + c.session.sessionType;
        // No backend is a valid answer, so a null pointer is turned into a word before the
        // comparison.
        const std::string name = backend ? backend->Name() : "none";
        EXPECT_EQ(name, c.backend ? c.backend : "none") << label;
    }
}
