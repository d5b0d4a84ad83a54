#include "core/device/device_threads_realtime.h"

#include "private_bus.h"
#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <fcntl.h>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace {

// What the calling thread's scheduling really is, in the terms RaiseDeviceThread reports.
DeviceThreadScheduling ActualScheduling(DeviceThreadScheduling reported)
{
    if ((sched_getscheduler(0) & ~SCHED_RESET_ON_FORK) == SCHED_RR) {
        sched_param parameter{};
        sched_getparam(0, &parameter);
        if (parameter.sched_priority < 1)
            return DeviceThreadScheduling::Normal;
        // Who granted it cannot be seen from here.
        return reported == DeviceThreadScheduling::RealtimeKit ? reported
                                                               : DeviceThreadScheduling::RealTime;
    }
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    return niceness == -10 ? DeviceThreadScheduling::Nice : DeviceThreadScheduling::Normal;
}

} // namespace

TEST(DeviceThreadsRealtime, WithoutASystemBusRealtimeKitIsNotAskedAndNothingChanges)
{
    TempDir dir;
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
    rlimit before{};
    getrlimit(RLIMIT_RTTIME, &before);

    EXPECT_FALSE(RequestRealtimeKit(gettid(), 5));

    rlimit after{};
    getrlimit(RLIMIT_RTTIME, &after);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur) << "the limit is set only for RealtimeKit";
    EXPECT_EQ(after.rlim_max, before.rlim_max);
}

TEST(DeviceThreadsRealtime, AThreadGetsWhatItReportsAndSaysSoUnderTrace)
{
    TempDir dir;
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
    ScopedEnv trace("TZ608_TRACE", "1");
    DeviceThreadScheduling reported{};
    DeviceThreadScheduling actual{};
    int childPolicy = -1;
    testing::internal::CaptureStderr();
    std::thread([&] {
        reported = RaiseDeviceThread("test");
        actual = ActualScheduling(reported);
        // A program the worker starts (calculator, terminal) must not inherit real time.
        const pid_t child = fork();
        if (child == 0)
            _exit(sched_getscheduler(0));
        int status = 0;
        waitpid(child, &status, 0);
        childPolicy = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }).join();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(actual, reported) << SchedulingName(reported);
    EXPECT_EQ(childPolicy, SCHED_OTHER);
    // The trace's own line format: a stamp in milliseconds, then what the thread got.
    const std::regex line(std::string("tz608 trace [0-9]+\\.[0-9]{3} device thread test: ") +
                          SchedulingName(reported) + "( [-a-z0-9 ]+)?\n");
    EXPECT_TRUE(std::regex_search(err, line)) << err;
    RecordProperty("scheduling", SchedulingName(reported));
}

namespace {

// RealtimeKit as the device threads meet it on the system bus, played on a private bus: two
// read-only properties and the method, with what the caller asked and its real-time CPU limit
// at the time of the call.
struct FakeRealtimeKit {
    int32_t maxPriority = 3;
    int64_t rtTimeUsecMax = 150000;
    bool refuse = false;
    uint64_t tid = 0;
    uint32_t priority = 0;
    rlim_t rtTimeLimitAtCall = RLIM_INFINITY;
    int calls = 0;
};

int MakeThreadRealtime(sd_bus_message* message, void* userdata, sd_bus_error* error)
{
    auto* fake = static_cast<FakeRealtimeKit*>(userdata);
    const int result = sd_bus_message_read(message, "tu", &fake->tid, &fake->priority);
    if (result < 0)
        return result;
    rlimit limit{};
    getrlimit(RLIMIT_RTTIME, &limit);
    fake->rtTimeLimitAtCall = limit.rlim_max;
    ++fake->calls;
    if (fake->refuse)
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "not for you");
    return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable FAKE_RTKIT_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("MaxRealtimePriority", "i", nullptr, offsetof(FakeRealtimeKit, maxPriority),
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("RTTimeUSecMax", "x", nullptr, offsetof(FakeRealtimeKit, rtTimeUsecMax),
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("MakeThreadRealtime", "tu", "", MakeThreadRealtime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// Serves `fake` on the bus at `address` until `stop`; false when it could not take the name.
bool ServeRealtimeKit(const std::string& address, FakeRealtimeKit* fake, std::atomic<bool>* ready,
                      const std::atomic<bool>* stop)
{
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0)
        return false;
    bool ok =
        sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0 &&
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/RealtimeKit1",
                                 "org.freedesktop.RealtimeKit1", FAKE_RTKIT_VTABLE, fake) >= 0 &&
        sd_bus_request_name(bus, "org.freedesktop.RealtimeKit1", 0) >= 0;
    *ready = true;
    while (ok && !*stop) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0)
            break;
        if (processed == 0)
            sd_bus_wait(bus, 20000);
    }
    sd_bus_flush_close_unref(bus);
    return ok;
}

struct RealtimeKitCase {
    const char* name;
    bool refuse;
    bool expectGranted;
};

} // namespace

// The request runs in a child process: the real-time CPU limit it sets cannot be raised again.
TEST(DeviceThreadsRealtime, RealtimeKitIsAskedAfterTheCpuLimitAndWithinItsMaximumPriority)
{
    const RealtimeKitCase cases[] = {{"granted", false, true}, {"refused", true, false}};
    for (const RealtimeKitCase& c : cases) {
        TempDir dir;
        PrivateBus bus(dir.Path().string());
        if (bus.Address().empty())
            GTEST_SKIP() << "dbus-daemon is not installed";

        const pid_t child = fork();
        if (child == 0) {
            setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
            FakeRealtimeKit fake;
            fake.refuse = c.refuse;
            std::atomic<bool> ready{false};
            std::atomic<bool> stop{false};
            bool served = false;
            std::thread server(
                [&] { served = ServeRealtimeKit(bus.Address(), &fake, &ready, &stop); });
            while (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const pid_t tid = gettid();
            const bool granted = RequestRealtimeKit(tid, 5);
            stop = true;
            server.join();
            // One bit per check that failed.
            const int failed =
                (served ? 0 : 1) | (granted == c.expectGranted ? 0 : 2) |
                (fake.calls == 1 ? 0 : 4) | (fake.tid == static_cast<uint64_t>(tid) ? 0 : 8) |
                (fake.priority == static_cast<uint32_t>(fake.maxPriority) ? 0 : 16) |
                (fake.rtTimeLimitAtCall == static_cast<rlim_t>(fake.rtTimeUsecMax) ? 0 : 32);
            _exit(failed);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Bits: 1 not served, 2 wrong answer, 4 not one call, 8 wrong thread, 16 priority above
        // the maximum, 32 the CPU limit not set before the call.
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    }
}
