// The "apply N" request of the command-line tool on the running utility's instance socket: the
// core's client against the window side's server, one answer line per request.
#include "core/platform/os/instance_socket.h"
#include "gui/app/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Asks from another thread while this one runs the event loop that answers.
std::string Ask(const std::string& request)
{
    std::string reply = "(no answer)";
    // The flag ends the event loop below. The reply itself needs no lock, because this thread
    // reads it after the join.
    std::atomic<bool> done{false};
    std::thread client([&] {
        // The client blocks for up to 5000 ms, which is why it has a thread of its own: waiting
        // here would stop the event loop that must answer it. Any result but Answered overwrites
        // what the reply may hold.
        if (AskRunningInstance(request, 5000, &reply) != InstanceAnswer::Answered)
            reply = "(no answer)";
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return reply;
}

} // namespace

// One instance serves all requests while its handler's outcome is varied, so the differing answers
// come from the request and the outcome alone.
TEST(ApplyRequest, TheRunningInstanceAnswersEachRequestWithOneLine)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The client is given no path, while the server gets the folder tz608 explicitly; the variable
    // makes both meet in this temporary folder, away from an instance running on the desktop.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("tz608")));
    QFile::setPermissions(runtime.filePath("tz608"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    {
        SingleInstance instance(runtime.filePath("tz608"));
        ASSERT_EQ(instance.Claim(), SingleInstance::Role::First);
        // Asked before a handler is set: the server still answers, with a failure, and does not
        // leave the client waiting.
        EXPECT_EQ(Ask("apply 2"), "failed the window cannot apply profiles");

        int applied = 0;
        SingleInstance::ApplyOutcome outcome;
        // Captured by reference, so assigning a new outcome later changes the next answer without
        // setting the handler again.
        instance.SetApplyHandler([&](int profile) {
            applied = profile;
            return outcome;
        });
        const std::pair<const char*, const char*> cases[] = {
            {"apply 3", "applied"},
            {"apply 9", "failed no such profile"},
            {"apply 0", "failed no such profile"},
            {"apply 03", "failed no such profile"},
            {"apply x", "failed no such profile"},
        };
        for (const auto& [request, answer] : cases) {
            // Cleared before each request, so the 3 left by the first case cannot hide a refused
            // request that reached the handler.
            applied = 0;
            EXPECT_EQ(Ask(request), answer) << request;
            EXPECT_EQ(applied, std::string(answer) == "applied" ? 3 : 0) << request;
        }
        // The outcome is an error text and whether the mouse got the profile. No text gives
        // "applied", text with false gives "failed", and text with true gives "unsaved".
        outcome = {QStringLiteral("the utility is not driving the mouse"), false};
        EXPECT_EQ(Ask("apply 5"), "failed the utility is not driving the mouse");
        EXPECT_EQ(applied, 5);
        // Sent, but not saved: the mouse has the profile, and the answer says so apart.
        outcome = {QStringLiteral("Could not save \"config.ini\":\nno space left"), true};
        // The line break in the message arrives as a space, because an answer is a single line.
        EXPECT_EQ(Ask("apply 4"), "unsaved Could not save \"config.ini\": no space left");
        EXPECT_EQ(applied, 4);
        EXPECT_EQ(Ask("show"), "shown") << "the show request is answered as before";
    }
    EXPECT_EQ(AskRunningInstance("apply 1", 1000, nullptr), InstanceAnswer::NotRunning)
        << "nobody listens once the instance is gone";
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}
