// Start-up of the utility: from starting the executable to its main window painted for the first
// time (offscreen platform, a portable copy of the build, the virtual mouse attached), and the
// peak resident memory of that process. For scale, the same figures for a bare Qt program that
// shows one empty window of the same size (this binary run with --bare-window): what loading Qt
// and its offscreen platform costs on this machine before the utility does anything.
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
#include <memory>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Starts program once per iteration and times it to its "window shown" line.
void TimeToWindowShown(benchmark::State& state, const std::string& program,
                       const std::vector<std::string>& args, const ChildProcess::EnvChanges& env)
{
    long peakKiB = 0;
    double cpuMs = 0;
    for (auto _ : state) {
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

void BM_StartupToWindowShown(benchmark::State& state)
{
    TempDir temp;
    PutShippedData(temp.Path() / "app");
    const fs::path exe = PutExecutable(temp.Path() / "app");
    fs::create_directories(temp.Path() / "virtual");
    fs::create_directories(temp.Path() / "runtime");
    fs::permissions(temp.Path() / "runtime", fs::perms::owner_all);
    SimProcess mouse((temp.Path() / "virtual").string(), (temp.Path() / "sim.log").string());
    if (mouse.SocketPath().empty()) {
        state.SkipWithError("the virtual mouse did not start");
        return;
    }
    const ChildProcess::EnvChanges env = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TZ608_NONINTERACTIVE", "1"},
        {"TZ608_EXIT_AFTER_SHOW", "1"},
        {"XDG_RUNTIME_DIR", (temp.Path() / "runtime").string()},
        {"TZ608_VIRTUAL_DIR", (temp.Path() / "virtual").string()},
        {"TZ608_POINTER_SETTINGS_FILE", (temp.Path() / "pointer").string()},
    };

    TimeToWindowShown(state, exe.string(), {}, env);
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
