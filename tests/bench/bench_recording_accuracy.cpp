// How exactly a recording keeps the pauses of the keys typed: the utility on a private X server
// records 100 keys typed by xdotool through XTEST, pressed and released 40 ms apart (199
// pauses), and saves them; the figure is the median of |recorded pause - 40 ms| (goal: at most
// 2 ms), with the 90th percentile and the largest error beside it.
#include "../e2e/prepared_profile.h"
#include "../e2e/utility_on_x.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int KEYS = 100;
constexpr int PAUSE_MS = 40;
const std::string CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n" + PREPARED_PROFILE_2;

class Recording : public UtilityOnX {
public:
    // Types the keys; the pauses are xdotool's own sleeps between XTEST events.
    void TypeKeys()
    {
        std::vector<std::string> args;
        const std::string pause = "0.0" + std::to_string(PAUSE_MS / 10);
        for (int i = 0; i < KEYS; ++i) {
            const std::string key(1, char('a' + i % 26));
            for (const char* step : {"keydown", "keyup"}) {
                if (!args.empty())
                    args.insert(args.end(), {"sleep", pause});
                args.insert(args.end(), {step, "--delay", "0", key});
            }
        }
        Xdotool(args);
    }
};

void BM_RecordingAccuracy(benchmark::State& state)
{
    if (const auto missing = UtilityOnX::Missing()) {
        state.SkipWithError(missing->c_str());
        return;
    }
    for (auto _ : state) {
        Recording run;
        if (const auto failed =
                run.StartUtility(false, CONFIG, PREPARED_PROFILE_2_REPORTS.size())) {
            state.SkipWithError(failed->c_str());
            return;
        }
        if (!run.StartRecordingMacro("bench")) {
            state.SkipWithError("the recording did not start");
            return;
        }
        run.TypeKeys();
        MacroTable table{};
        const int index =
            run.StopRecordingAndSave() ? run.SavedMacro(u"bench", 2 * KEYS, table) : -1;
        if (index < 0) {
            state.SkipWithError("no saved macro of 200 events");
            return;
        }
        std::vector<double> errors;
        for (int i = 0; i + 1 < 2 * KEYS; ++i)
            errors.push_back(std::abs(int(table[index].delays[i]) - PAUSE_MS));
        std::sort(errors.begin(), errors.end());
        state.counters["median_error_ms"] = errors[errors.size() / 2];
        state.counters["p90_error_ms"] = errors[errors.size() * 9 / 10];
        state.counters["max_error_ms"] = errors.back();
    }
}

} // namespace

BENCHMARK(BM_RecordingAccuracy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
