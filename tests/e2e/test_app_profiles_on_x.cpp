// Profiles that follow the application in focus, on a real X server with a window manager
// (icewm): activating a window that a rule names sends that rule's profile to the virtual mouse,
// and activating one without a rule brings back the profile that was current before.
#include "prepared_profile.h"
#include "utility_on_x.h"

#include <gtest/gtest.h>

namespace {

class AppProfilesOnX : public testing::Test, public UtilityOnX {
protected:
    void SetUp() override
    {
        if (const auto missing = Missing())
            GTEST_SKIP() << *missing;
        if (!std::filesystem::exists("/usr/bin/xmessage"))
            GTEST_SKIP() << "xmessage is not installed (x11-utils)";
        // Profile 1 is missing: the built-in profile goes out at start-up.
        const auto failed =
            StartUtility(true, "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2,
                         PREPARED_PROFILE_2_REPORTS.size());
        ASSERT_FALSE(failed) << *failed;
    }

    // An X client whose WM_CLASS instance is `name`, and its window once it is mapped.
    std::string StartClient(const std::string& name)
    {
        m_clients.push_back(std::make_unique<ChildProcess>(
            "/usr/bin/xmessage", std::vector<std::string>{"-name", name, name}, m_x->Env()));
        std::string id;
        WaitUntil([&] {
            const auto ids = m_x->Windows({"--onlyvisible", "--classname", "^" + name + "$"});
            id = ids.empty() ? "" : ids.front();
            return !id.empty();
        });
        return id;
    }

    std::vector<std::string> LastProfileSent()
    {
        const auto sent = Features(m_log);
        return sent.size() < 14 ? sent : std::vector<std::string>(sent.end() - 14, sent.end());
    }

    std::vector<std::unique_ptr<ChildProcess>> m_clients;
};

TEST_F(AppProfilesOnX, ARuledWindowSendsItsProfileAndAnotherBringsTheFormerOneBack)
{
    const auto builtIn = LastProfileSent();
    WriteWholeFile(AppDir() + "/app-profiles.ini", "[AppProfiles]\r\nTZGame=2\r\n");
    const std::string game = StartClient("tzgame");
    const std::string plain = StartClient("tzplain");
    ASSERT_FALSE(game.empty());
    ASSERT_FALSE(plain.empty());

    Xdotool({"windowactivate", "--sync", game});
    ASSERT_TRUE(Said("a rule names tzgame: profile 2")) << m_utility->Output();
    ASSERT_TRUE(WaitUntil([&] { return LastProfileSent() == PREPARED_PROFILE_2_REPORTS; }));
    EXPECT_TRUE(WaitUntil([&] { return CurConfig() == "2"; })) << CurConfig();

    const size_t before = Features(m_log).size();
    Xdotool({"windowactivate", "--sync", plain});
    ASSERT_TRUE(Said("no rule names tzplain: the profile before the rules: profile 1"))
        << m_utility->Output();
    ASSERT_TRUE(WaitUntil([&] { return Features(m_log).size() >= before + 14; }));
    EXPECT_EQ(LastProfileSent(), builtIn);
    EXPECT_TRUE(WaitUntil([&] { return CurConfig() == "1"; })) << CurConfig();
    EXPECT_NE(m_utility->Output().find("application profiles: focus from x11"), std::string::npos);
}

} // namespace
