// A background start serving a mouse that is plugged in: from the moment a virtual mouse has
// announced itself to the last report of the current profile at the mouse (goal: median at most
// 50 ms). One utility started with --background; each iteration plugs a new virtual mouse in and
// unplugs it again.
#include "../e2e/prepared_profile.h"
#include "../e2e/sim_log.h"
#include "../e2e/sim_process.h"
#include "../e2e/utility_process.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2;

void BM_PlugInToProfileSent(benchmark::State& state)
{
    TempDir temp;
    const fs::path root = temp.Path();
    fs::create_directories(root / "virtual");
    const std::string app = UtilityProcess::PreparePortableFolder(root);
    std::ofstream(app + "/config.ini", std::ios::binary | std::ios::trunc) << CONFIG;
    UtilityProcess utility(root, app, {{"TZ608_TRACE", "1"}}, {"--background"});
    if (!WaitUntil(
            [&] { return utility.Stderr().find("waiting for the mouse") != std::string::npos; })) {
        state.SkipWithError("the utility did not start waiting");
        return;
    }
    int plug = 0;
    for (auto _ : state) {
        const std::string log = (root / ("sim" + std::to_string(plug++) + ".log")).string();
        auto mouse = std::make_unique<SimProcess>((root / "virtual").string(), log);
        const auto announced = std::chrono::steady_clock::now();
        bool sent = false;
        for (int i = 0; i < 5000 && !sent; ++i) {
            sent = Features(log).size() >= PREPARED_PROFILE_2_REPORTS.size();
            if (!sent)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - announced).count());
        if (!sent) {
            state.SkipWithError("the profile did not reach the mouse");
            return;
        }
        mouse->Send("unplug");
        mouse.reset();
        // The next mouse comes only after this one is gone for the utility too.
        WaitUntil([&] {
            const std::string said = utility.Stderr();
            int unplugs = 0;
            for (size_t at = said.find("the mouse was unplugged"); at != std::string::npos;
                 at = said.find("the mouse was unplugged", at + 1))
                ++unplugs;
            return unplugs >= plug;
        });
    }
    utility.Signal(SIGTERM);
    utility.Wait();
}

} // namespace

BENCHMARK(BM_PlugInToProfileSent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
