/*
 * Raises the calling thread's scheduling by trying three ways in turn: real-time scheduling set
 * directly, the same asked of RealtimeKit over the system bus, and a changed nice value. The first
 * that succeeds ends the search, and if none does the thread goes on with normal scheduling. The
 * RealtimeKit way loads the bus library, reads the service's limits, brings the process under its
 * CPU time limit and only then makes the request. A failure there just leads to the next way.
 */
#include "core/device/device_threads_realtime.h"

#include "core/platform/diag/trace.h"

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <systemd/sd-bus.h>
#include <type_traits>
#include <unistd.h>

namespace {

// Serves as both the bus name and the interface name in the calls below.
constexpr const char* RTKIT_SERVICE = "org.freedesktop.RealtimeKit1";
constexpr const char* RTKIT_PATH = "/org/freedesktop/RealtimeKit1";
// RealtimeKit's own defaults, used when it does not say.
constexpr int64_t RTKIT_DEFAULT_RTTIME_USEC = 200000;
constexpr int32_t RTKIT_DEFAULT_MAX_PRIORITY = 20;
// A thread waiting for the bus serves no button meanwhile.
constexpr uint64_t RTKIT_CALL_TIMEOUT_USEC = 500000;

// With the reset flag, threads and processes that the raised thread creates start with normal
// scheduling instead of inheriting the real-time one.
bool SetRoundRobin(pid_t tid, int priority)
{
    sched_param parameter{};
    parameter.sched_priority = priority;
    return sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0;
}

// The few calls of libsystemd's bus that asking RealtimeKit takes. The library is loaded on the
// first request, not linked: tz608ctl carries this code for `apply --serve` and starts without
// libsystemd and the libraries it pulls in. Null when the library or a call is missing.
struct SystemBus {
    // decltype takes the signatures from the header without using the functions, so no link
    // dependency arises.
    decltype(&sd_bus_open_system) openSystem;
    decltype(&sd_bus_set_method_call_timeout) setMethodCallTimeout;
    decltype(&sd_bus_get_property_trivial) getPropertyTrivial;
    decltype(&sd_bus_call_method) callMethod;
    decltype(&sd_bus_error_free) errorFree;
    decltype(&sd_bus_flush_close_unref) flushCloseUnref;
};

const SystemBus* LoadSystemBus()
{
    // The static is initialised once even when both device threads arrive together. A failed load
    // is remembered too and not tried again.
    static const std::optional<SystemBus> bus = []() -> std::optional<SystemBus> {
        void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        const auto find = [library](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            return call != nullptr;
        };
        SystemBus calls{};
        // The chain stops at the first missing function, so calls is handed out only when every
        // pointer is set.
        if (find(calls.openSystem, "sd_bus_open_system") &&
            find(calls.setMethodCallTimeout, "sd_bus_set_method_call_timeout") &&
            find(calls.getPropertyTrivial, "sd_bus_get_property_trivial") &&
            find(calls.callMethod, "sd_bus_call_method") &&
            find(calls.errorFree, "sd_bus_error_free") &&
            find(calls.flushCloseUnref, "sd_bus_flush_close_unref"))
            return calls;
        return std::nullopt; // the library stays loaded: nothing else would use it
    }();
    return bus ? &*bus : nullptr;
}

// T has to match the D-Bus type code, since the library writes through an untyped pointer: 'i'
// needs int32_t and 'x' needs int64_t.
template <typename T>
T RealtimeKitProperty(const SystemBus& calls, sd_bus* bus, const char* name, char type, T fallback)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    T value = fallback;
    if (calls.getPropertyTrivial(bus, RTKIT_SERVICE, RTKIT_PATH, RTKIT_SERVICE, name, &error, type,
                                 &value) < 0)
        value = fallback;
    calls.errorFree(&error);
    return value;
}

// RealtimeKit grants real-time scheduling only to a process whose real-time CPU time is limited
// to at most its maximum: a thread that spins without blocking for that long gets SIGXCPU.
bool LimitRealtimeCpuTime(int64_t maxUsec)
{
    // A negative value would turn into a huge unsigned limit in the cast below.
    if (maxUsec <= 0)
        return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return false;
    const auto max = static_cast<rlim_t>(maxUsec);
    // A hard limit that is already low enough stays as it is. With a maximum of 200000, a hard
    // limit of 150000 is kept, while an unlimited one becomes 200000.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= max)
        return true;
    // This holds for the whole process, and without privileges a lowered hard limit cannot be
    // raised again.
    limit.rlim_cur = max;
    limit.rlim_max = max;
    return setrlimit(RLIMIT_RTTIME, &limit) == 0;
}

} // namespace

bool RequestRealtimeKit(pid_t tid, int priority)
{
    const SystemBus* calls = LoadSystemBus();
    sd_bus* raw = nullptr;
    if (!calls || calls->openSystem(&raw) < 0)
        return false;
    // The connection is closed through the loaded function on every return below.
    const auto close = [calls](sd_bus* bus) { calls->flushCloseUnref(bus); };
    std::unique_ptr<sd_bus, decltype(close)> bus(raw, close);
    // Has to precede the calls it bounds. The limit counts for each call separately, so the two
    // property reads and the request may each take half a second.
    calls->setMethodCallTimeout(bus.get(), RTKIT_CALL_TIMEOUT_USEC);

    const auto maxPriority = RealtimeKitProperty<int32_t>(*calls, bus.get(), "MaxRealtimePriority",
                                                          'i', RTKIT_DEFAULT_MAX_PRIORITY);
    const auto maxRtTime = RealtimeKitProperty<int64_t>(*calls, bus.get(), "RTTimeUSecMax", 'x',
                                                        RTKIT_DEFAULT_RTTIME_USEC);
    // Real-time priorities start at 1. The CPU time limit has to be in place before the request,
    // or RealtimeKit refuses it.
    if (maxPriority < 1 || !LimitRealtimeCpuTime(maxRtTime))
        return false;

    sd_bus_error error = SD_BUS_ERROR_NULL;
    // "tu" announces a 64-bit and a 32-bit unsigned argument; they travel as varargs, so the casts
    // must give exactly these widths. With a maximum of 20, a wish for 30 is sent as 20 and one
    // for 5 stays 5.
    const int result = calls->callMethod(
        bus.get(), RTKIT_SERVICE, RTKIT_PATH, RTKIT_SERVICE, "MakeThreadRealtime", &error, nullptr,
        "tu", static_cast<uint64_t>(tid), static_cast<uint32_t>(std::min(priority, maxPriority)));
    calls->errorFree(&error);
    return result >= 0;
}

const char* SchedulingName(DeviceThreadScheduling scheduling)
{
    switch (scheduling) {
    case DeviceThreadScheduling::RealTime:
        return "SCHED_RR";
    case DeviceThreadScheduling::RealtimeKit:
        return "SCHED_RR through RealtimeKit";
    case DeviceThreadScheduling::Nice:
        return "nice";
    case DeviceThreadScheduling::Normal:
        // Leaves the switch for the shared return, which also covers a value outside the
        // enumeration.
        break;
    }
    return "normal";
}

DeviceThreadScheduling RaiseDeviceThread(const char* name)
{
    // The kernel's ID of the calling thread, so this has to run on the thread to be raised. On
    // Linux setpriority with such an ID changes that one thread and not the whole process.
    const pid_t tid = gettid();
    DeviceThreadScheduling granted = DeviceThreadScheduling::Normal;
    if (SetRoundRobin(tid, DEVICE_THREAD_RT_PRIORITY))
        granted = DeviceThreadScheduling::RealTime;
    else if (RequestRealtimeKit(tid, DEVICE_THREAD_RT_PRIORITY))
        granted = DeviceThreadScheduling::RealtimeKit;
    else if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), DEVICE_THREAD_NICENESS) == 0)
        granted = DeviceThreadScheduling::Nice;

    if (TraceEnabled()) {
        std::string line = std::string("device thread ") + name + ": " + SchedulingName(granted);
        if (granted == DeviceThreadScheduling::Nice) {
            line += " " + std::to_string(DEVICE_THREAD_NICENESS);
        } else if (granted != DeviceThreadScheduling::Normal) {
            // The priority is read back rather than assumed, because RealtimeKit's maximum may
            // have lowered it.
            sched_param parameter{};
            sched_getparam(tid, &parameter);
            line += " priority " + std::to_string(parameter.sched_priority);
        }
        TraceLine(line);
    }
    return granted;
}
