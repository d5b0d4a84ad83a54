// tz608ctl as a whole process, as a script runs it: from the start of the executable to its
// exit, for `show` (config.ini and the layout files read, the profile printed) and `status` (the
// interfaces enumerated and probed, a virtual mouse attached), and for the commands scripts call
// most: `get 1 K1` (one value of config.ini) and `show 1 --json` (the profile with the names of
// its values, from the layout files of the interface language and the user macros). A portable
// copy of the build in a temporary folder; the output goes to /dev/null. One run per repetition,
// so the median is that of single runs. The goal is a median of at most 20 ms for show and status,
// 10 ms for get and show --json.
#include "../e2e/ctl_process.h"
#include "../e2e/sim_process.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Setup {
    TempDir temp;
    std::unique_ptr<CtlFolder> folder;
    std::unique_ptr<SimProcess> sim;
    std::vector<std::string> env;

    Setup()
    {
        folder = std::make_unique<CtlFolder>(temp.Path());
        sim = std::make_unique<SimProcess>(folder->VirtualDir(), temp.File("sim.log"));
        env = ChildProcess::Environment(folder->Environment());
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

// Runs tz608ctl with one command line per iteration and times it from spawn to exit.
void RunCtl(benchmark::State& state, std::vector<std::string> args)
{
    Setup& setup = Shared();
    const std::string program = (setup.folder->AppDir() / "tz608ctl").string();
    std::vector<char*> envp;
    for (std::string& entry : setup.env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        int status = -1;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tz608ctl failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_CtlShow(benchmark::State& state)
{
    RunCtl(state, {"show"});
}
void BM_CtlStatus(benchmark::State& state)
{
    RunCtl(state, {"status"});
}
void BM_CtlGet(benchmark::State& state)
{
    RunCtl(state, {"get", "1", "K1"});
}
void BM_CtlShowJson(benchmark::State& state)
{
    RunCtl(state, {"show", "1", "--json"});
}

} // namespace

BENCHMARK(BM_CtlShow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CtlStatus)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_CtlGet)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CtlShowJson)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
