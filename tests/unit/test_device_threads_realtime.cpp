#include "core/device/device_threads_realtime.h"

#include "scoped_env.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
    return niceness == DEVICE_THREAD_NICENESS ? DeviceThreadScheduling::Nice
                                              : DeviceThreadScheduling::Normal;
}

} // namespace

TEST(DeviceThreadsRealtime, WithoutASystemBusRealtimeKitIsNotAskedAndNothingChanges)
{
    TempDir dir;
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
    rlimit before{};
    getrlimit(RLIMIT_RTTIME, &before);

    EXPECT_FALSE(RequestRealtimeKit(gettid(), DEVICE_THREAD_RT_PRIORITY));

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
    EXPECT_NE(err.find(std::string("tz608 trace device thread test: ") + SchedulingName(reported)),
              std::string::npos)
        << err;
    RecordProperty("scheduling", SchedulingName(reported));
}
