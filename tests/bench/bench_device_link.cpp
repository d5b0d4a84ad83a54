// Device link timing against the virtual mouse, in real time, measured on the mouse's side (the
// times in tz608-sim's log):
//   MacroTiming       a 200-event macro with delays of 15..100 ms: error of each send interval
//                     against the recorded delay (median, p99, worst) and the drift of the whole
//   ButtonLatency     a press of a multimedia-key button until its consumer report arrives
//   SendAllSettings   the whole configuration sequence with its profile writes
// MacroTiming and ButtonLatency run twice: on the machine as it is ("quiet"), and while two busy
// processes per core run at normal priority ("loaded"). The label says which scheduling the
// device threads were granted (real time, RealtimeKit, nice or normal).
#include "../e2e/sim_log.h"
#include "../e2e/sim_process.h"

#include "core/device/device_link.h"
#include "core/device/device_threads.h"
#include "core/device/device_threads_realtime.h"
#include "core/model/macro_model.h"
#include "core/session/send_all.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::ceil(p * values.size())) - 1);
    return values[index];
}

// Two processes per core that only spin, at normal priority, for the life of the object.
class BusyLoad {
public:
    explicit BusyLoad(bool on)
    {
        if (!on)
            return;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < 2 * cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the benchmark
                sched_param normal{};
                sched_setscheduler(0, SCHED_OTHER, &normal);
                setpriority(PRIO_PROCESS, 0, 0);
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (pid > 0)
                m_children.push_back(pid);
        }
    }
    ~BusyLoad()
    {
        for (pid_t pid : m_children)
            kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            waitpid(pid, nullptr, 0);
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<pid_t> m_children;
};

// What a device thread of this process is granted; the device threads ask the same way.
DeviceThreadScheduling GrantedScheduling()
{
    DeviceThreadScheduling granted{};
    std::thread([&granted] { granted = RaiseDeviceThread("bench probe"); }).join();
    return granted;
}

// The mouse is hardware of its own: every thread of its process gets what the device threads
// may get, so that the log times measure the utility rather than the sim.
void RaiseSim(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid <= 0)
            continue;
        sched_param parameter{};
        parameter.sched_priority = DEVICE_THREAD_RT_PRIORITY;
        if (sched_setscheduler(tid, SCHED_RR, &parameter) != 0)
            setpriority(PRIO_PROCESS, static_cast<id_t>(tid), DEVICE_THREAD_NICENESS);
    }
    closedir(dir);
}

// A folder with a virtual mouse in it, found and with the device threads running.
class MouseSession {
public:
    MouseSession()
    {
        char pattern[] = "/tmp/tz608-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directories(m_root + "/virtual");
        setenv("TZ608_VIRTUAL_DIR", (m_root + "/virtual").c_str(), 1);
        setenv("TZ608_POINTER_SETTINGS_FILE", (m_root + "/pointer.txt").c_str(), 1);
        std::ofstream(m_root + "/pointer.txt") << "speed=10\nwheel=3\n";
        std::filesystem::copy_file(std::string(TZ608_OUTPUT_DIR) + "/config.ini",
                                   m_root + "/config.ini");
        g_configPath = m_root + "/config.ini";
        g_curConfig = 1;
        ApplyDefaultSettings();
        m_sim = std::make_unique<SimProcess>(m_root + "/virtual", Log());
        RaiseSim(m_sim->Pid());
        m_ok = !m_sim->SocketPath().empty() && FindMouse();
        if (m_ok)
            StartDeviceThreads();
    }
    ~MouseSession()
    {
        if (m_ok)
            StopDeviceThreads();
        CloseMouseChannels();
        m_sim.reset();
        std::filesystem::remove_all(m_root);
    }

    bool Ok() const { return m_ok; }
    std::string Log() const { return m_root + "/sim.log"; }
    SimProcess& Sim() { return *m_sim; }

private:
    std::string m_root;
    std::unique_ptr<SimProcess> m_sim;
    bool m_ok = false;
};

void WaitForIdle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (g_deviceEventPending != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void MacroTiming(benchmark::State& state, bool loaded)
{
    constexpr int EVENTS = 200;
    MouseSession session;
    state.SetLabel(SchedulingName(GrantedScheduling()));
    if (!session.Ok()) {
        state.SkipWithError("virtual mouse not found");
        return;
    }
    std::mt19937 random(608);
    std::uniform_int_distribution<int> delay(15, 100);
    {
        std::lock_guard lock(g_macroMutex);
        MacroRecord& record = g_macros[0];
        record = {};
        record.eventCount = EVENTS;
        for (int i = 0; i < EVENTS; ++i) {
            record.events[i] = {static_cast<uint8_t>(4 + (i / 2) % 20),
                                static_cast<uint8_t>(i % 2 == 0 ? 1 : 2)};
            record.delays[i] = static_cast<uint16_t>(delay(random));
        }
    }
    g_buttonFunction[3] = FIRST_USER_MACRO_FUNCTION; // device button 5

    std::vector<double> errors;
    double drift = 0;
    const BusyLoad load(loaded);
    for (auto _ : state) {
        const size_t before = ReadSimLog(session.Log()).size();
        session.Sim().Send("press 5");
        session.Sim().Send("release 5");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WaitForIdle();
        std::vector<double> sent;
        const auto log = ReadSimLog(session.Log());
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].kind == "FEATURE" && log[i].hex.rfind("07 15", 0) == 0)
                sent.push_back(log[i].ms);
        if (sent.size() < EVENTS) {
            state.SkipWithError("macro events missing from the log");
            return;
        }
        double recorded = 0;
        for (int i = 0; i + 1 < EVENTS; ++i) {
            const double expected = g_macros[0].delays[i];
            errors.push_back(std::abs(sent[i + 1] - sent[i] - expected));
            recorded += expected;
        }
        drift = std::abs((sent[EVENTS - 1] - sent[0]) - recorded);
    }
    state.counters["error_median_ms"] = Percentile(errors, 0.5);
    state.counters["error_p99_ms"] = Percentile(errors, 0.99);
    state.counters["error_max_ms"] = Percentile(errors, 1.0);
    state.counters["total_drift_ms"] = drift;
}

void ButtonLatency(benchmark::State& state, bool loaded)
{
    constexpr int PRESSES = 200;
    MouseSession session;
    state.SetLabel(SchedulingName(GrantedScheduling()));
    if (!session.Ok()) {
        state.SkipWithError("virtual mouse not found");
        return;
    }
    g_buttonFunction[1] = 28; // Mute on device button 2
    std::vector<double> latencies;
    const BusyLoad load(loaded);
    for (auto _ : state) {
        for (int i = 0; i < PRESSES; ++i) {
            session.Sim().Send("press 2");
            session.Sim().Send("release 2");
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            WaitForIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto log = ReadSimLog(session.Log());
        double pressAt = -1;
        for (const SimTransfer& t : log) {
            if (t.kind == "INPUT" && t.hex.rfind("06 F2 00", 0) == 0)
                pressAt = t.ms;
            else if (t.kind == "FEATURE" && t.hex.rfind("07 17 00 E2", 0) == 0 && pressAt >= 0) {
                latencies.push_back(t.ms - pressAt);
                pressAt = -1;
            }
        }
    }
    state.counters["presses"] = static_cast<double>(latencies.size());
    state.counters["latency_median_ms"] = Percentile(latencies, 0.5);
    state.counters["latency_p99_ms"] = Percentile(latencies, 0.99);
}

void SendAllSettingsBench(benchmark::State& state)
{
    MouseSession session;
    if (!session.Ok()) {
        state.SkipWithError("virtual mouse not found");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SendAllSettings();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["median_ms"] = Percentile(times, 0.5);
    state.counters["p99_ms"] = Percentile(times, 0.99);
}

} // namespace

BENCHMARK_CAPTURE(MacroTiming, quiet, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(MacroTiming, loaded, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ButtonLatency, quiet, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ButtonLatency, loaded, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SendAllSettingsBench)
    ->Name("SendAllSettings")
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
