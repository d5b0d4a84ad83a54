// A writer killed at any moment leaves config.ini whole: every section holds the profile it had
// before the interrupted save or the one being saved, never a mix, and later saves still work.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "test_support.h"

namespace {

constexpr int SECTIONS = 5;

// Two complete profiles the window could make, each within the ranges, that differ in every
// key whose range allows it and hold no zero, so a missing key shows. (WHEEL_STATUS, MACRO_MODE2
// and the DPI_SET_EN flags can only be 1 in both.)
struct TwoProfiles {
    int32_t base;        // button i has function base + i ...
    int leftClickButton; // ... but this one the left click
    int32_t dpiLevel, dpiSetBase, led, pointerSpeed, wheelSpeed, reportRate, fireTime;
};
constexpr TwoProfiles PROFILES[2] = {{10, 0, 1, 3, 1, 2, 3, 1, 15}, {20, 1, 2, 7, 2, 3, 4, 2, 25}};

void PutProfile(bool second)
{
    const TwoProfiles& p = PROFILES[second ? 1 : 0];
    for (int i = 0; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = i == p.leftClickButton ? 1 : p.base + i;
    g_wheelStatus = 1;
    g_macroMode2 = 1;
    g_dpiLevel = p.dpiLevel;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = static_cast<uint8_t>(p.dpiSetBase + i);
        g_dpiEnabled[i] = 1;
    }
    g_ledStatus = static_cast<uint8_t>(p.led);
    g_pointerSpeed = static_cast<uint8_t>(p.pointerSpeed);
    g_wheelSpeed = static_cast<uint8_t>(p.wheelSpeed);
    g_reportRate = static_cast<uint8_t>(p.reportRate);
    g_fireTime = p.fireTime;
}

// Which of the two profiles the model holds: 0 or 1, or -1 for anything else.
int WhichProfile()
{
    for (int candidate = 0; candidate < 2; ++candidate) {
        const TwoProfiles& p = PROFILES[candidate];
        bool match = g_wheelStatus == 1 && g_macroMode2 == 1 && g_dpiLevel == p.dpiLevel &&
                     g_ledStatus == p.led && g_pointerSpeed == p.pointerSpeed &&
                     g_wheelSpeed == p.wheelSpeed && g_reportRate == p.reportRate &&
                     g_fireTime == p.fireTime;
        for (int i = 0; i < BUTTON_COUNT; ++i)
            match = match && g_buttonFunction[i] == (i == p.leftClickButton ? 1 : p.base + i);
        for (int i = 0; i < DPI_LEVEL_COUNT; ++i)
            match = match && g_dpiSet[i] == p.dpiSetBase + i && g_dpiEnabled[i] == 1;
        if (match)
            return candidate;
    }
    return -1;
}

TEST(ProfileCrashSafety, KilledWriterNeverLeavesAMixedProfile)
{
    TempDir dir;
    const std::string path = dir.File("config.ini");
    PutProfile(false);
    for (int n = 1; n <= SECTIONS; ++n)
        SaveProfile(path, n);

    std::random_device seedSource;
    const unsigned seed = seedSource();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 50000);
    int sawSecond = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 2 * static_cast<unsigned>(round) + 1;; ++i) {
                PutProfile(i % 2 == 1);
                SaveProfile(path, static_cast<int32_t>(1 + i % SECTIONS));
            }
        }
        // Now and then a long run, so that saves complete however slow the disk's sync is.
        usleep(static_cast<useconds_t>(round % 6 == 5 ? 200000 : delayUs(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        for (int n = 1; n <= SECTIONS; ++n) {
            PutProfile(false);
            g_fireTime = 0;
            LoadProfile(path, n, false);
            int which = WhichProfile();
            ASSERT_NE(which, -1) << "round " << round << ", Config" << n << ", seed " << seed
                                 << "\n"
                                 << ReadWholeFile(path);
            sawSecond += which;
        }
    }
    EXPECT_GT(sawSecond, 0); // the writers did get their saves through

    // Saving still works, and what the killed writers left behind is cleared away.
    PutProfile(true);
    SaveProfile(path, 1);
    LoadProfile(path, 1, false);
    EXPECT_EQ(WhichProfile(), 1);
    // config.ini and its lock file, nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    EXPECT_TRUE(std::filesystem::exists(dir.File(".config.ini.lock")));
}

} // namespace
