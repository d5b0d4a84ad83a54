// The desktop's pointer settings as found before the utility's first change: noted in the
// runtime folder, kept across a utility that was killed, put back at exit.
#include "core/platform/desktop/pointer_record.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PointerRecordTest : public ::testing::Test {
protected:
    std::string Note() const { return m_dir.File("tz608/pointer-before"); }

    TempDir m_dir;
    std::string m_desktop = m_dir.File("pointer.txt");
    ScopedEnv m_pointerSettings{"TZ608_POINTER_SETTINGS_FILE", m_desktop};
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
};

} // namespace

TEST_F(PointerRecordTest, TheFirstChangeIsNotedAndTheExitPutsItBack)
{
    WriteWholeFile(m_desktop, "speed=15\nwheel=7\n");
    SetDesktopPointer(14, 5);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=14\nwheel=5\n");
    EXPECT_EQ(ReadWholeFile(Note()), "speed=15\nwheel=7\n");
    EXPECT_EQ(std::filesystem::status(Note()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    SetDesktopPointer(2, 1); // a later Apply: the note keeps what the desktop had
    EXPECT_EQ(ReadWholeFile(Note()), "speed=15\nwheel=7\n");

    RestoreDesktopPointer(10);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=15\nwheel=7\n");
    EXPECT_FALSE(std::filesystem::exists(Note())) << "the note goes once it is put back";
}

// A utility killed before its exit leaves its note; the next one changes the desktop from the
// killed one's values but puts back the user's.
TEST_F(PointerRecordTest, ANoteLeftByAKilledUtilityOutlivesTheNextOnesChanges)
{
    WriteWholeFile(m_desktop, "speed=15\nwheel=7\n");
    SetDesktopPointer(14, 5);
    // killed here; the next start:
    SetDesktopPointer(4, 3);
    EXPECT_EQ(ReadWholeFile(Note()), "speed=15\nwheel=7\n");
    RestoreDesktopPointer(10);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=15\nwheel=7\n");
}

TEST_F(PointerRecordTest, ADesktopWithoutWheelLinesHasOnlyItsSpeedNoted)
{
    WriteWholeFile(m_desktop, "speed=15\n");
    SetDesktopPointer(14, 5);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=14\n");
    EXPECT_EQ(ReadWholeFile(Note()), "speed=15\n");
    RestoreDesktopPointer(10);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=15\n");
}

// Whatever the note holds, only values in range are put back; without a value for the speed it
// becomes the neutral speed, without one for the wheel the wheel lines stay.
TEST_F(PointerRecordTest, OnlyValuesInRangeAreTakenFromTheNote)
{
    struct Case {
        const char* note;
        const char* desktopAfter;
    };
    const Case cases[] = {
        {"speed=15\nwheel=7\n", "speed=15\nwheel=7\n"},
        {"speed = 15\r\nwheel=7", "speed=10\nwheel=7\n"},
        {"speed=15 \r\nwheel= 7\r\n", "speed=15\nwheel=7\n"},
        {"wheel=7\n", "speed=10\nwheel=7\n"},
        {"speed=0\nwheel=0\n", "speed=10\nwheel=2\n"},
        {"speed=21\nwheel=101\n", "speed=10\nwheel=2\n"},
        {"speed=-5\nwheel=+3\n", "speed=10\nwheel=2\n"},
        {"speed=1x\nwheel=99999999999\n", "speed=10\nwheel=2\n"},
        {"", "speed=10\nwheel=2\n"},
        {"\x01\xff\nspeed=20\n", "speed=20\nwheel=2\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(m_dir.Path() / "tz608");
        WriteWholeFile(Note(), c.note);
        WriteWholeFile(m_desktop, "speed=4\nwheel=2\n");
        RestoreDesktopPointer(10);
        EXPECT_EQ(ReadWholeFile(m_desktop), c.desktopAfter) << c.note;
        EXPECT_FALSE(std::filesystem::exists(Note())) << c.note;
    }
    // A file too large to be a note is not read, and goes as well.
    WriteWholeFile(Note(), "speed=15\n" + std::string(100, '#') + "\n");
    WriteWholeFile(m_desktop, "speed=4\nwheel=2\n");
    RestoreDesktopPointer(10);
    EXPECT_EQ(ReadWholeFile(m_desktop), "speed=10\nwheel=2\n");
    EXPECT_FALSE(std::filesystem::exists(Note()));
}
