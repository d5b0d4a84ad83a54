// Start-up of the utility: from starting the executable to its main window painted for the first
// time (offscreen platform, a portable copy of the build, the virtual mouse attached), and the
// peak resident memory of that process. A start as a user has it day to day finds what an
// earlier one kept (the window's outline); the first start after an install or a change of skin
// makes it. For scale, the same figures for a bare Qt program that shows one empty window of the
// same size (this binary run with --bare-window): what loading Qt and its offscreen platform costs
// on this machine before the utility does anything.
#include "core/skin/outline_cache.h"

#include "../e2e/child_process.h"
#include "../e2e/portable_folder.h"
#include "../e2e/sim_process.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Starts program once per iteration and times it to its "window shown" line; before each start
// runs `before` when given.
void TimeToWindowShown(benchmark::State& state, const std::string& program,
                       const std::vector<std::string>& args, const ChildProcess::EnvChanges& env,
                       const std::function<void()>& before = {})
{
    long peakKiB = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        if (before)
            before();
        ChildProcess app(program, args, env);
        const bool shown = app.WaitForOutput("window shown", 10s);
        const auto shownAt = ChildProcess::Clock::now();
        const auto status = app.WaitForExit(10s);
        if (!shown || status != 0) {
            state.SkipWithError(("no window: " + app.Output()).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(shownAt - app.StartTime()).count());
        peakKiB = std::max(peakKiB, app.Usage().ru_maxrss);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        cpuMs += ms(app.Usage().ru_utime) + ms(app.Usage().ru_stime);
    }
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024.0;
    // The child's own processor time, start to end: what the start costs whatever the load of
    // the machine (the wall-clock figure waits for a processor on a busy one).
    state.counters["child_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

// One portable folder and one virtual mouse for every start of the utility, as on a user's
// machine.
struct StartFolder {
    StartFolder()
    {
        PutShippedData(temp.Path() / "app");
        exe = PutExecutable(temp.Path() / "app");
        fs::create_directories(temp.Path() / "virtual");
        fs::create_directories(temp.Path() / "runtime");
        fs::permissions(temp.Path() / "runtime", fs::perms::owner_all);
        mouse = std::make_unique<SimProcess>((temp.Path() / "virtual").string(),
                                             (temp.Path() / "sim.log").string());
        env = {
            {"QT_QPA_PLATFORM", "offscreen"},
            {"TZ608_NONINTERACTIVE", "1"},
            {"TZ608_EXIT_AFTER_SHOW", "1"},
            {"XDG_RUNTIME_DIR", (temp.Path() / "runtime").string()},
            {"TZ608_VIRTUAL_DIR", (temp.Path() / "virtual").string()},
            {"TZ608_POINTER_SETTINGS_FILE", (temp.Path() / "pointer").string()},
        };
    }

    TempDir temp;
    fs::path exe;
    std::unique_ptr<SimProcess> mouse;
    ChildProcess::EnvChanges env;
};

StartFolder* TheStartFolder(benchmark::State& state)
{
    static StartFolder folder;
    if (folder.mouse->SocketPath().empty()) {
        state.SkipWithError("the virtual mouse did not start");
        return nullptr;
    }
    return &folder;
}

void BM_StartupToWindowShown(benchmark::State& state)
{
    StartFolder* folder = TheStartFolder(state);
    if (!folder)
        return;
    // A start before the timed ones keeps what later starts find.
    if (!fs::exists(folder->exe.parent_path() / OUTLINE_CACHE_NAME)) {
        ChildProcess first(folder->exe.string(), {}, folder->env);
        first.WaitForOutput("window shown", 10s);
        first.WaitForExit(10s);
    }
    TimeToWindowShown(state, folder->exe.string(), {}, folder->env);
}

void BM_FirstStartToWindowShown(benchmark::State& state)
{
    StartFolder* folder = TheStartFolder(state);
    if (!folder)
        return;
    const fs::path kept = folder->exe.parent_path() / OUTLINE_CACHE_NAME;
    TimeToWindowShown(state, folder->exe.string(), {}, folder->env, [&kept] {
        std::error_code error;
        fs::remove(kept, error);
    });
}

void BM_BareQtWindowShown(benchmark::State& state)
{
    TimeToWindowShown(state, "/proc/self/exe", {"--bare-window"},
                      {{"QT_QPA_PLATFORM", "offscreen"}});
}

BENCHMARK(BM_StartupToWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& values) {
        return *std::max_element(values.begin(), values.end());
    });

BENCHMARK(BM_FirstStartToWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_BareQtWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

int BareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    // Painting happens on the first pass of the event loop.
    QTimer::singleShot(0, &app, [] {
        std::fprintf(stderr, "window shown\n");
        QCoreApplication::quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
