// Profiles that follow the application in focus.
// - BM_FocusChangeToFirstReport: on X11 with icewm, from the activation of a window to the first
//   report of the profile its rule names at the virtual mouse (goal: median at most 30 ms). Each
//   iteration activates the other of two windows, one with a rule and one without.
// - BM_ProcessFallbackIdleCpu: where only the running programs tell, the utility's CPU time over
//   five idle seconds with a rule file, as per cent of one core (goal: at most 1).
#include "../e2e/prepared_profile.h"
#include "../e2e/utility_on_x.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const std::string CONFIG = "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2;

// User and system time of a process, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_FocusChangeToFirstReport(benchmark::State& state)
{
    UtilityOnX bench;
    if (const auto missing = UtilityOnX::Missing()) {
        state.SkipWithError(missing->c_str());
        return;
    }
    if (const auto failed = bench.StartUtility(true, CONFIG, PREPARED_PROFILE_2_REPORTS.size())) {
        state.SkipWithError(failed->c_str());
        return;
    }
    WriteWholeFile(bench.AppDir() + "/app-profiles.ini", "[AppProfiles]\r\nbenchgame=2\r\n");
    const std::string windows[] = {bench.StartNamedWindow("benchgame"),
                                   bench.StartNamedWindow("benchplain")};
    int next = 0;
    for (auto _ : state) {
        const size_t before = Features(bench.m_log).size();
        const auto start = Clock::now();
        bench.Xdotool({"windowactivate", windows[next]});
        next = 1 - next;
        bool sent = false;
        for (int i = 0; i < 5000 && !sent; ++i) {
            sent = Features(bench.m_log).size() > before;
            if (!sent)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!sent) {
            state.SkipWithError("no report after the focus change");
            return;
        }
        // The whole profile is out before the next change.
        WaitUntil([&] { return Features(bench.m_log).size() >= before + 14; });
    }
}

void BM_ProcessFallbackIdleCpu(benchmark::State& state)
{
    UtilityOnX bench;
    if (const auto missing = UtilityOnX::Missing()) {
        state.SkipWithError(missing->c_str());
        return;
    }
    bench.m_envOverrides["WAYLAND_DISPLAY"] = "wayland-none";
    if (const auto failed = bench.StartUtility(false, CONFIG, PREPARED_PROFILE_2_REPORTS.size())) {
        state.SkipWithError(failed->c_str());
        return;
    }
    WriteWholeFile(bench.AppDir() + "/app-profiles.ini",
                   "[AppProfiles]\r\nnot-running-here=2\r\nDefault=1\r\n");
    std::this_thread::sleep_for(std::chrono::seconds(2)); // past the start-up
    const pid_t pid = bench.m_utility->Pid();
    for (auto _ : state) {
        const double cpu = CpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (CpuSeconds(pid) - cpu) / wall;
    }
}

} // namespace

BENCHMARK(BM_FocusChangeToFirstReport)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessFallbackIdleCpu)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
