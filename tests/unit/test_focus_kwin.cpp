// The focus under KWin, against a KWin played on a private session bus: the script is written,
// loaded and run, KWin's calls give the focused application, a call from any other peer is
// refused, and the script is unloaded and removed when the source goes.
#include "core/platform/desktop/focus_kwin.h"
#include "private_bus.h"
#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// KWin's scripting interface as the source uses it, served from a thread of its own; `task`, when
// set, runs on that thread with KWin's connection (to call the script's callback as KWin).
struct FakeKWin {
    // The handlers write these three fields on the server's thread without taking the lock. The
    // test reads loadedScript and runs once OpenKWinFocus has returned, and unloaded only after
    // the server thread is joined.
    std::string loadedScript;
    std::string unloaded;
    int runs = 0;
    // Guards task alone, which the test's threads set and the server thread takes.
    std::mutex lock;
    std::function<void(sd_bus*)> task;

    // The strings that sd_bus_message_read hands out belong to the message, so the path is copied
    // into the std::string before the handler returns. The script number 7 in the reply has to
    // match the object /Scripting/Script7 that the server registers, since that is where run is
    // expected.
    static int LoadScript(sd_bus_message* m, void* self, sd_bus_error*)
    {
        const char* path = nullptr;
        const char* plugin = nullptr;
        sd_bus_message_read(m, "ss", &path, &plugin);
        static_cast<FakeKWin*>(self)->loadedScript = path;
        return sd_bus_reply_method_return(m, "i", 7);
    }
    static int UnloadScript(sd_bus_message* m, void* self, sd_bus_error*)
    {
        const char* plugin = nullptr;
        sd_bus_message_read(m, "s", &plugin);
        static_cast<FakeKWin*>(self)->unloaded = plugin;
        return sd_bus_reply_method_return(m, "b", 1);
    }
    static int Run(sd_bus_message* m, void* self, sd_bus_error*)
    {
        ++static_cast<FakeKWin*>(self)->runs;
        return sd_bus_reply_method_return(m, "");
    }
};

// The strings after a method's name are its argument and result types; sd-bus compares a call's
// arguments with them before it enters the handler.
const sd_bus_vtable SCRIPTING[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("loadScript", "ss", "i", FakeKWin::LoadScript, 0),
    SD_BUS_METHOD("unloadScript", "s", "b", FakeKWin::UnloadScript, 0),
    SD_BUS_VTABLE_END,
};
const sd_bus_vtable SCRIPT[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("run", "", "", FakeKWin::Run, 0),
    SD_BUS_VTABLE_END,
};

// Opens a separate connection for each caller, so every one gets its own unique name from the
// daemon. The address and the bus client flag have to be set before the start; the flag makes
// sd-bus say Hello, without which the daemon routes no messages. The caller owns the result, which
// is null on failure.
sd_bus* Connect(const std::string& address)
{
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// What the script tells KWin to call: the first quoted word after callDBus(.
std::string CalledName(const std::string& script)
{
    const size_t at = script.find("callDBus(\"");
    if (at == std::string::npos)
        return "";
    // The 10 is the length of the searched text with its opening quote. From callDBus(":1.5", the
    // result is :1.5; without a closing quote the rest of the script is returned.
    const size_t start = at + 10;
    return script.substr(start, script.find('"', start) - start);
}

// Calls Activated as the script would, from `bus`; the error's name, or "" on success.
std::string CallActivated(sd_bus* bus, const std::string& destination,
                          std::initializer_list<const char*> fields)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // The four fields are read by index below, so a caller has to pass exactly four strings.
    auto it = fields.begin();
    // This blocks until the reply comes, so the source has to be read on another thread meanwhile;
    // readDuring sees to that.
    const int r =
        sd_bus_call_method(bus, destination.c_str(), KWIN_FOCUS_PATH, KWIN_FOCUS_INTERFACE,
                           "Activated", &error, nullptr, "ssss", it[0], it[1], it[2], it[3]);
    const std::string name = r < 0 ? (error.name ? error.name : "failed") : "";
    // Frees the text that error.name points to, so the name has to be copied first.
    sd_bus_error_free(&error);
    return name;
}

} // namespace

TEST(KWinFocus, KWinsCallsNameTheFocusedApplicationAndNoOtherPeerIsHeard)
{
    TempDir dir;
    PrivateBus bus(dir.Path().string());
    if (bus.Address().empty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // Has to be in place before OpenKWinFocus, which is given a folder but no bus address.
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address());

    FakeKWin kwin;
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread server([&] {
        sd_bus* b = Connect(bus.Address());
        // The objects are registered before the name is requested, so whoever sees org.kde.KWin on
        // the bus finds them there. A failed step skips the rest and also the loop below.
        const bool ok = b &&
                        sd_bus_add_object_vtable(b, nullptr, "/Scripting", "org.kde.kwin.Scripting",
                                                 SCRIPTING, &kwin) >= 0 &&
                        sd_bus_add_object_vtable(b, nullptr, "/Scripting/Script7",
                                                 "org.kde.kwin.Script", SCRIPT, &kwin) >= 0 &&
                        sd_bus_request_name(b, "org.kde.KWin", 0) >= 0;
        // Set even after a failure, or the test would wait here for good.
        ready = true;
        while (ok && !stop) {
            std::function<void(sd_bus*)> task;
            {
                std::lock_guard guard(kwin.lock);
                // Taking the task out leaves an empty one behind, so each runs once; it is called
                // after the lock is released.
                task = std::exchange(kwin.task, {});
            }
            if (task)
                task(b);
            // Waits only when there was nothing to process, and for 10000 microseconds at most, so
            // that a new task or the stop flag is noticed within about 10 ms.
            if (sd_bus_process(b, nullptr) == 0)
                sd_bus_wait(b, 10000);
        }
        sd_bus_flush_close_unref(b);
    });
    while (!ready)
        std::this_thread::sleep_for(1ms);

    auto source = OpenKWinFocus(dir.Path().string());
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->Name(), "kwin");
    EXPECT_EQ(kwin.runs, 1);
    ASSERT_TRUE(std::filesystem::exists(kwin.loadedScript)) << kwin.loadedScript;
    const std::string script = ReadWholeFile(kwin.loadedScript);
    const std::string callback = CalledName(script);
    // A leading colon marks a unique connection name, so the script calls this very source and not
    // a name that another program could own.
    ASSERT_EQ(callback.rfind(":", 0), 0u) << script;
    EXPECT_NE(script.find("windowActivated"), std::string::npos);
    EXPECT_NE(script.find("clientActivated"), std::string::npos);

    // Reads while `call` runs on another thread, until it has returned and something came.
    auto readDuring = [&](std::function<std::string()> call) {
        std::atomic<bool> done{false};
        std::string answer;
        std::thread caller([&] {
            answer = call();
            done = true;
        });
        std::optional<FocusedApp> app;
        // Ends early only when the call has returned and an application was read. A refused call
        // yields none, so it takes all 2000 rounds, at least two seconds, which also gives a
        // wrongly accepted one time to show up.
        for (int i = 0; i < 2000 && !(done && app); ++i) {
            if (auto read = source->Read())
                app = read;
            std::this_thread::sleep_for(1ms);
        }
        // The answer is written on the caller's thread and may be read only after this join.
        caller.join();
        return std::pair{answer, app};
    };

    const std::string self = std::to_string(getpid());
    auto [asKWin, app] = readDuring([&] {
        std::atomic<bool> called{false};
        std::string error;
        {
            std::lock_guard guard(kwin.lock);
            // Running on the server's own connection makes the owner of org.kde.KWin the sender.
            // The captured locals stay alive because the lambda around this waits for called.
            kwin.task = [&](sd_bus* b) {
                error = CallActivated(b, callback, {"XTerm", "xterm", "", self.c_str()});
                called = true;
            };
        }
        while (!called)
            std::this_thread::sleep_for(1ms);
        return error;
    });
    EXPECT_EQ(asKWin, "");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, getpid());
    ASSERT_GE(app->names.size(), 3u);
    EXPECT_EQ(app->names[0], "XTerm");
    EXPECT_EQ(app->names[1], "xterm");
    // The empty third field adds no name: the executable's name, found through the process ID,
    // follows directly after xterm.
    EXPECT_EQ(app->names[2], std::filesystem::read_symlink("/proc/self/exe").filename().string());

    // Another program of the user may not pretend to be KWin.
    sd_bus* other = Connect(bus.Address());
    ASSERT_NE(other, nullptr);
    auto [asOther, spoofed] = readDuring([&] {
        return CallActivated(other, callback, {"Game", "game", "org.game", "1"});
    });
    EXPECT_EQ(asOther, "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_FALSE(spoofed);
    sd_bus_flush_close_unref(other);

    const std::string plugin = std::filesystem::path(kwin.loadedScript).stem().string();
    // The source goes while the server still runs, because its unloadScript call needs an answer.
    // Stopping the server first would leave that call without one.
    source.reset();
    stop = true;
    server.join();
    EXPECT_EQ(kwin.unloaded, plugin);
    EXPECT_FALSE(std::filesystem::exists(kwin.loadedScript));
}

TEST(KWinFocus, WithoutKWinOnTheBusThereIsNoSource)
{
    TempDir dir;
    PrivateBus bus(dir.Path().string());
    if (bus.Address().empty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    EXPECT_EQ(OpenKWinFocus(dir.Path().string()), nullptr);
    // The script file must not stay behind when no KWin was there to load it.
    EXPECT_FALSE(
        std::filesystem::exists(dir.File("tz608-focus-" + std::to_string(getpid()) + ".js")));
}
