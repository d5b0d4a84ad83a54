// The utility follows the user macro file as other programs change it: it takes a change when it
// holds no unsaved macro edits, keeps its own macros when it does, and ignores its own saves and
// files caught half written.
#include "core/macro/macro_file.h"
#include "core/session/stored_macro_watch.h"
#include "macro_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class StoredMacroWatchTest : public MacroTableTest {
protected:
    void SetUp() override
    {
        MacroTableTest::SetUp();
        AddTestMacro(u"copy", {{0xE0, ACTION_DOWN, 30}, {0x06, ACTION_DOWN, 30}});
        AddTestMacro(u"paste", {{0xE0, ACTION_DOWN, 30}, {0x19, ACTION_DOWN, 30}});
        g_currentMacro = 1;
        ASSERT_TRUE(WriteMacroFile(m_path));
        m_watch.Remember(m_path);
    }

    // Writes `names` (one event each) as another program would, leaving the utility's table
    // as it is.
    void WriteAsAnotherProgram(std::initializer_list<std::u16string> names)
    {
        const MacroTable mine = g_macros;
        const int16_t count = g_macroCount;
        g_macros = {};
        g_macroCount = 0;
        for (const std::u16string& name : names)
            AddTestMacro(name, {{0x04, ACTION_DOWN, 40}});
        ASSERT_TRUE(WriteMacroFile(m_path));
        g_macros = mine;
        g_macroCount = count;
    }

    static std::vector<std::u16string> Names()
    {
        std::vector<std::u16string> names;
        for (int i = 0; i < g_macroCount; ++i)
            names.push_back(MacroName(g_macros[i]));
        return names;
    }

    TempDir m_dir;
    std::string m_path = m_dir.File("Macro_EN.dat");
    StoredMacroWatch m_watch;
};

using NameList = std::vector<std::u16string>;

} // namespace

TEST_F(StoredMacroWatchTest, AnOutsideChangeIsTakenAndTheUtilitysOwnSavesAreNot)
{
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None) << "nothing changed";

    WriteAsAnotherProgram({u"one"});
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::Take);
    EXPECT_EQ(Names(), NameList{u"one"});
    EXPECT_EQ(g_macros[0].events[0].code, 0x04);
    EXPECT_EQ(g_currentMacro, 0) << "the selection stays within the table";
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None) << "taken once";

    // The utility's own save of an edit is no outside change.
    AddTestMacro(u"two", {});
    ASSERT_TRUE(WriteMacroFile(m_path));
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None);
    EXPECT_EQ(Names(), (NameList{u"one", u"two"}));
}

TEST_F(StoredMacroWatchTest, UnsavedEditsOrARecordingWinOverAnOutsideChange)
{
    AddTestMacro(u"unsaved", {});
    WriteAsAnotherProgram({u"outside"});
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::Overridden);
    EXPECT_EQ(Names(), (NameList{u"copy", u"paste", u"unsaved"}));
    // Save then stores the user's macros, and that is the utility's own write.
    ASSERT_TRUE(WriteMacroFile(m_path));
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None);

    // A recording that has not yet changed the table is an edit under way all the same.
    g_recording = 1;
    WriteAsAnotherProgram({u"outside"});
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::Overridden);
    EXPECT_EQ(Names(), (NameList{u"copy", u"paste", u"unsaved"}));
    g_recording = 0;
}

TEST_F(StoredMacroWatchTest, AFileCaughtHalfWrittenOrGoneChangesNothingUntilItIsWhole)
{
    const MacroTable before = g_macros;
    for (const std::string& bytes : {std::string("[Macros]\r\nmacroNum=1\r\n0=001002"),
                                     std::string("[Macros]\r\nmac"), std::string()}) {
        WriteWholeFile(m_path, bytes);
        EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None) << bytes;
        EXPECT_EQ(std::memcmp(&g_macros, &before, sizeof before), 0);
    }
    std::remove(m_path.c_str());
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::None);

    WriteAsAnotherProgram({u"whole"});
    EXPECT_EQ(m_watch.FollowChange(m_path), StoredChange::Take);
    EXPECT_EQ(Names(), NameList{u"whole"});
}

TEST_F(StoredMacroWatchTest, TheOtherLanguagesFileIsFollowedFromWhatTheUtilityReadOfIt)
{
    // A switch of language reads the other file; what the utility read is its starting point.
    const std::string other = m_dir.File("Macro_CN.dat");
    WriteAsAnotherProgram({});
    std::rename(m_path.c_str(), other.c_str());
    ASSERT_TRUE(ReadUserMacroFile(other));
    ASSERT_EQ(g_macroCount, 0);
    EXPECT_EQ(m_watch.FollowChange(other), StoredChange::None);

    m_path = other;
    WriteAsAnotherProgram({u"中文"});
    EXPECT_EQ(m_watch.FollowChange(other), StoredChange::Take);
    EXPECT_EQ(Names(), NameList{u"中文"});
}
