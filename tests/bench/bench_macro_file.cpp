// Reading and writing a full user macro table: 12 records of 254 events each. Target: a median
// of at most 5 ms for either (the window thread does both while the user waits).
#include "core/macro/macro_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Both benchmarks call this themselves because they share the global table and a filter may run
// either one alone. Records differ by m, so no two hold the same name or event sequence.
void FillFullTable()
{
    g_macros = {};
    for (int m = 0; m < MAX_USER_MACROS; ++m) {
        MacroRecord& record = g_macros[m];
        SetMacroName(record, u"benchmark macro " + std::u16string(1, char16_t(u'a' + m)));
        record.repeatMode = 1;
        record.repeatCount = 1000;
        record.eventCount = MACRO_MAX_EVENTS;
        for (int e = 0; e < MACRO_EVENT_SLOTS; ++e) {
            // The first byte stays within 4 to 103 and the second alternates 1, 2; record 11,
            // event 95 gives 4 + 106 % 100 = 10.
            record.events[e] = {uint8_t(4 + (e + m) % 100), uint8_t(1 + e % 2)};
            // Delays grow by 7 per slot: slot 253 holds 15 + 1771 = 1786, well inside 16 bits.
            record.delays[e] = uint16_t(15 + e * 7);
        }
    }
    g_macroCount = MAX_USER_MACROS;
}

struct BenchFolder {
    std::filesystem::path path;
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tz608-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
        // call.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

void BM_WriteFullUserTable(benchmark::State& state)
{
    BenchFolder folder;
    const std::string path = (folder.path / "Macro_EN.dat").string();
    FillFullTable();
    for (auto _ : state) {
        if (!WriteMacroFile(path))
            state.SkipWithError("write failed");
    }
}

void BM_ReadFullUserTable(benchmark::State& state)
{
    BenchFolder folder;
    const std::string path = (folder.path / "Macro_EN.dat").string();
    FillFullTable();
    // Written once before the loop, so only reading is timed.
    if (!WriteMacroFile(path))
        state.SkipWithError("write failed");
    for (auto _ : state) {
        ReadUserMacroFile(path);
        benchmark::DoNotOptimize(g_macros[11].delays[253]);
    }
}

} // namespace

// Seven repetitions supply the median that the target is stated in.
BENCHMARK(BM_WriteFullUserTable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ReadFullUserTable)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK_MAIN();
