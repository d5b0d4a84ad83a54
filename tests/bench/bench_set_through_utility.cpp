// tz608ctl set while the utility runs (started with --background, as at login): from the start of
// tz608ctl to the report that carries the change at the mouse. The utility carries the change out
// and sends the current profile as Apply does (goal: median at most 10 ms). Each iteration
// switches the wheel between its two values; its report is "07 11 0W". tz608ctl must then end
// with status 0 and the mouse hold the value, outside the time measured.
#include "../e2e/ctl_process.h"
#include "../e2e/portable_folder.h"
#include "../e2e/prepared_profile.h"
#include "../e2e/sim_log.h"
#include "../e2e/sim_process.h"
#include "../e2e/utility_process.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

const std::string CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2;

size_t FeatureCount(const std::string& log)
{
    return Features(ReadSimLog(log)).size();
}

// Whether a feature report after the first `before` ones sets the wheel to `wheel`.
bool WheelReportSince(const std::string& log, size_t before, int wheel)
{
    const std::vector<std::string> features = Features(ReadSimLog(log));
    const std::string report = "07 11 0" + std::to_string(wheel);
    for (size_t i = before; i < features.size(); ++i)
        if (features[i].rfind(report, 0) == 0)
            return true;
    return false;
}

// One utility for all repetitions: each repetition is one call of the benchmark.
struct Setup {
    TempDir temp;
    CtlFolder folder{temp.Path()};
    std::string log = temp.File("sim.log");
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<UtilityProcess> utility;
    std::string problem;

    Setup()
    {
        PutExecutable(folder.AppDir());
        WriteWholeFile(folder.Config(), CONFIG);
        sim = std::make_unique<SimProcess>(folder.VirtualDir(), log);
        utility =
            std::make_unique<UtilityProcess>(temp.Path(), folder.AppDir().string(),
                                             std::vector<std::pair<std::string, std::string>>{},
                                             std::vector<std::string>{"--background"});
        const size_t profile = PREPARED_PROFILE_2_REPORTS.size();
        if (!WaitUntil([&] { return FeatureCount(log) >= profile; }))
            problem = "the utility did not send the profile";
        // The first set also waits for the utility's instance socket to listen.
        else if (!WaitUntil([&] { return folder.Run({"set", "2", "WHEEL_STATUS=1"}).status == 0; }))
            problem = "the utility did not take a set";
        else
            WaitUntil([&] { return FeatureCount(log) >= 2 * profile; });
    }
};

void BM_SetThroughTheUtilityToTheMouse(benchmark::State& state)
{
    static Setup setup;
    if (!setup.problem.empty()) {
        state.SkipWithError(setup.problem.c_str());
        return;
    }
    const CtlFolder& folder = setup.folder;
    const std::string& log = setup.log;
    SimProcess& sim = *setup.sim;
    static int wheel = 0;
    for (auto _ : state) {
        const size_t before = FeatureCount(log);
        const auto start = std::chrono::steady_clock::now();
        auto ctl = folder.Start({"set", "2", "WHEEL_STATUS=" + std::to_string(wheel)});
        bool sent = false;
        for (int i = 0; i < 25000 && !sent; ++i) {
            sent = WheelReportSince(log, before, wheel);
            if (!sent)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const int status = ctl->WaitForExit(std::chrono::seconds(10)).value_or(-1);
        if (!sent || status != 0 || sim.State()["wheel"] != std::to_string(wheel)) {
            state.SkipWithError("the change did not reach the mouse");
            return;
        }
        wheel = 1 - wheel;
    }
}

} // namespace

BENCHMARK(BM_SetThroughTheUtilityToTheMouse)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
