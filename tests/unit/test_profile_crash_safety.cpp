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

// Two complete profiles that differ in every key and hold no zero, so a missing key shows.
void PutProfile(bool second)
{
    const int32_t base = second ? 20 : 10;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        g_buttonFunction[i] = base + i;
    g_wheelStatus = base;
    g_macroMode2 = base + 1;
    g_dpiLevel = base + 2;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = static_cast<uint8_t>(base + 3 + i);
        g_dpiEnabled[i] = 1;
    }
    g_ledStatus = static_cast<uint8_t>(base + 1);
    g_pointerSpeed = static_cast<uint8_t>(base + 2);
    g_wheelSpeed = static_cast<uint8_t>(base + 3);
    g_reportRate = static_cast<uint8_t>(base + 4);
    g_fireTime = base + 5;
}

// Which of the two profiles the model holds: 0 or 1, or -1 for anything else.
int WhichProfile()
{
    for (int candidate = 0; candidate < 2; ++candidate) {
        const int32_t base = candidate ? 20 : 10;
        bool match = g_wheelStatus == base && g_macroMode2 == base + 1 && g_dpiLevel == base + 2 &&
                     g_ledStatus == base + 1 && g_pointerSpeed == base + 2 &&
                     g_wheelSpeed == base + 3 && g_reportRate == base + 4 && g_fireTime == base + 5;
        for (int i = 0; i < BUTTON_COUNT; ++i)
            match = match && g_buttonFunction[i] == base + i;
        for (int i = 0; i < DPI_LEVEL_COUNT; ++i)
            match = match && g_dpiSet[i] == base + 3 + i && g_dpiEnabled[i] == 1;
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

} // namespace
