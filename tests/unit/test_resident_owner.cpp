// The running utility as the owner of the profiles: a client's change of a profile, and what a
// change of config.ini made by another program means for the settings model.
#include "core/config/profile_keys.h"
#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/files/file_lock.h"
#include "core/platform/ini/profile_file.h"
#include "core/session/resident_owner.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Key indices in ProfileKeys(): K0, WHEEL_STATUS, FIRE_TIME.
constexpr size_t K0 = 0;
constexpr size_t WHEEL = 8;
constexpr size_t FIRE = 22;

ProfileValues With(ProfileValues values, size_t key, int32_t value)
{
    values[key] = value;
    return values;
}

class ResidentOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_configPath = m_dir.File("config.ini");
        WriteWholeFile(g_configPath, "[Init]\r\nCurConfig=2\r\n[Config1]\r\nK0=1\r\nK1=7\r\n"
                                     "DPI_SET_EN0=1\r\nFIRE_TIME=40\r\n");
        g_curConfig = 2;
        ApplyDefaultSettings();
        g_macroMode2 = 0;
    }
    void TearDown() override
    {
        g_configPath.clear();
        g_curConfig = 0;
    }
    std::string Stored(const char* section, const char* key)
    {
        return GetProfileString(g_configPath, section, key, "<missing>", 16);
    }

    TempDir m_dir;
    ScopedEnv m_pointer{"TZ608_POINTER_SETTINGS_FILE", m_dir.File("pointer")};
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_dir.Path().string()};
};

} // namespace

TEST(ProfileValuesTest, TheBuiltInProfileIsWhatALoadOfAMissingProfileGives)
{
    ApplyDefaultSettings();
    g_macroMode2 = 1;
    ProfileValues expected = ModelProfileValues();
    expected[ProfileKeyIndex(g_macroMode2)] = 0;
    EXPECT_EQ(BuiltInProfileValues(), expected);
    EXPECT_EQ(BuiltInProfileValues()[FIRE], 50);
    EXPECT_EQ(ProfileKeyIndex(g_fireTime), FIRE);
    EXPECT_EQ(ProfileKeyIndex(g_wheelStatus), WHEEL);
}

// The decision after config.ini changed, for the current profile: known is what the file held
// before, stored what it holds now, model the settings in memory.
TEST(DecideStoredChange, TakesFollowsOrOverrides)
{
    const ProfileValues known = BuiltInProfileValues();
    struct Case {
        const char* what;
        ProfileValues stored;
        ProfileValues model;
        StoredChange expected;
    };
    const Case cases[] = {
        {"nothing changed", known, known, StoredChange::None},
        {"nothing changed, the window has edits", known, With(known, WHEEL, 1), StoredChange::None},
        {"an outside change, no edits", With(known, FIRE, 200), known, StoredChange::Take},
        {"the utility's own save", With(known, FIRE, 200), With(known, FIRE, 200),
         StoredChange::None},
        {"the DPI button's save beside unapplied edits", With(known, K0, 1),
         With(With(known, K0, 1), WHEEL, 1), StoredChange::None},
        {"an outside change, the window has edits of another key", With(known, FIRE, 200),
         With(known, WHEEL, 1), StoredChange::Overridden},
        {"an outside change, the window has edited the same key otherwise", With(known, FIRE, 200),
         With(known, FIRE, 90), StoredChange::Overridden},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideStoredChange(known, c.stored, c.model), c.expected) << c.what;
}

TEST_F(ResidentOwnerTest, AnotherProfileChangesInTheFileAloneAndIsCheckedAsAWhole)
{
    const ProfileValues model = ModelProfileValues();
    const ClientChange stored = ChangeProfileForClient(1, {{static_cast<int>(FIRE), 250}});
    EXPECT_EQ(stored.outcome, ClientChange::Outcome::Stored) << stored.reason;
    EXPECT_EQ(Stored("Config1", "FIRE_TIME"), "250");
    EXPECT_EQ(Stored("Config1", "K1"), "7") << "the other keys as they were";
    EXPECT_EQ(ModelProfileValues(), model) << "the model holds the current profile only";

    // Profile 1's only left click is K0.
    const ClientChange refused = ChangeProfileForClient(1, {{static_cast<int>(K0), 2}});
    EXPECT_EQ(refused.outcome, ClientChange::Outcome::Refused);
    EXPECT_NE(refused.reason.find("left click"), std::string::npos) << refused.reason;
    EXPECT_EQ(Stored("Config1", "K0"), "1");

    // A profile the file lacks starts from the built-in one.
    EXPECT_EQ(ChangeProfileForClient(4, {{static_cast<int>(FIRE), 60}}).outcome,
              ClientChange::Outcome::Stored);
    EXPECT_EQ(Stored("Config4", "FIRE_TIME"), "60");
    EXPECT_EQ(Stored("Config4", "DPI_SET_EN0"), "1");
}

// A client's change is a read-change-write like any other: while another process holds
// config.ini's lock, neither a stored profile nor the current one is written, and the client
// hears why.
TEST_F(ResidentOwnerTest, AChangeWaitsForTheFileLockAndFailsWhileItIsHeld)
{
    const std::string before = ReadWholeFile(g_configPath);
    SetFileLockWait(20);
    {
        // Another open of the lock file stands for another process: flock tells them apart.
        const FileLock held = FileLock::For(g_configPath);
        ASSERT_TRUE(held.Held()) << held.error();
        for (const int32_t profile : {1, 2}) {
            SCOPED_TRACE(profile);
            testing::internal::CaptureStderr();
            const ClientChange change =
                ChangeProfileForClient(profile, {{static_cast<int>(FIRE), 77}});
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(change.outcome, ClientChange::Outcome::Failed);
            EXPECT_NE(change.reason.find("locked"), std::string::npos) << change.reason;
            EXPECT_EQ(ReadWholeFile(g_configPath), before);
        }
    }
    SetFileLockWait(FILE_LOCK_WAIT_MS);
    EXPECT_EQ(ChangeProfileForClient(1, {{static_cast<int>(FIRE), 77}}).outcome,
              ClientChange::Outcome::Stored);
    EXPECT_EQ(Stored("Config1", "FIRE_TIME"), "77");
}

TEST_F(ResidentOwnerTest, TheCurrentProfileChangesInTheModelAndIsApplied)
{
    const ClientChange stored = ChangeProfileForClient(2, {{static_cast<int>(FIRE), 250}});
    EXPECT_EQ(stored.outcome, ClientChange::Outcome::Stored) << stored.reason;
    EXPECT_EQ(g_fireTime, 250);
    EXPECT_EQ(Stored("Config2", "FIRE_TIME"), "250");
    EXPECT_EQ(Stored("Config6", "FIRE_TIME"), "250") << "applied";

    const ClientChange refused = ChangeProfileForClient(2, {{static_cast<int>(K0), 2}});
    EXPECT_EQ(refused.outcome, ClientChange::Outcome::Refused);
    EXPECT_EQ(g_buttonFunction[0], 1) << "the model is as it was";
}

TEST_F(ResidentOwnerTest, TheWatchTakesAnOutsideChangeOfTheCurrentProfile)
{
    StoredProfileWatch watch;
    ChangeProfileForClient(2, {{static_cast<int>(FIRE), 250}}); // stored as the model has it
    watch.Remember(g_configPath);
    EXPECT_EQ(watch.FollowChange(g_configPath).current, StoredChange::None);

    ASSERT_TRUE(WriteProfileString(g_configPath, "Config2", "FIRE_TIME", "120"));
    const auto taken = watch.FollowChange(g_configPath);
    EXPECT_EQ(taken.current, StoredChange::Take);
    EXPECT_EQ(taken.profile, 2);
    EXPECT_EQ(g_fireTime, 120);
    EXPECT_EQ(Stored("Config6", "FIRE_TIME"), "120") << "sent, so applied";

    g_wheelStatus = 1; // an edit not applied
    ASSERT_TRUE(WriteProfileString(g_configPath, "Config2", "FIRE_TIME", "130"));
    EXPECT_EQ(watch.FollowChange(g_configPath).current, StoredChange::Overridden);
    EXPECT_EQ(g_fireTime, 120);
    EXPECT_EQ(g_wheelStatus, 1);

    // A file gone for a moment (an editor's save) is a change under way.
    const std::string text = ReadWholeFile(g_configPath);
    std::remove(g_configPath.c_str());
    EXPECT_EQ(watch.FollowChange(g_configPath).current, StoredChange::None);
    EXPECT_FALSE(std::filesystem::exists(g_configPath)) << "nothing is written meanwhile";
}
