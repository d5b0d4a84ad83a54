// Saving and loading a profile in a config.ini of eight sections: SaveProfile is one file
// replacement with fsync of the file and its folder (target: median <= 2 ms), LoadProfile one
// read (target: median <= 0.5 ms). Each runs in the temporary folder, which is where the disk's
// sync latency shows, and in /dev/shm, where only the work of this code is measured.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"

namespace {

// A config.ini with section Init and the profiles Config1..Config7 in a fresh folder.
class ConfigFolder {
public:
    explicit ConfigFolder(const std::filesystem::path& base)
    {
        std::string pattern = base / "tz608-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        SaveCurConfig(Path(), 1);
        SaveLanguage(Path(), 1);
        ApplyDefaultSettings();
        for (int n = 1; n <= PROFILE_EXCHANGE; ++n)
            SaveProfile(Path(), n);
    }
    ~ConfigFolder() { std::filesystem::remove_all(m_dir); }
    std::string Path() const { return (m_dir / "config.ini").string(); }

private:
    std::filesystem::path m_dir;
};

void BM_SaveProfile(benchmark::State& state, const std::filesystem::path& base)
{
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder");
        return;
    }
    ConfigFolder folder(base);
    const std::string path = folder.Path();
    int32_t fireTime = 0;
    for (auto _ : state) {
        g_fireTime = ++fireTime % 300; // every save changes the file
        g_dpiLevel = fireTime % 4;
        SaveProfile(path, 3);
    }
}
BENCHMARK_CAPTURE(BM_SaveProfile, tmp, std::filesystem::temp_directory_path())
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_SaveProfile, shm, "/dev/shm")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

void BM_LoadProfile(benchmark::State& state, const std::filesystem::path& base)
{
    if (!std::filesystem::is_directory(base)) {
        state.SkipWithError("no such folder");
        return;
    }
    ConfigFolder folder(base);
    const std::string path = folder.Path();
    for (auto _ : state)
        LoadProfile(path, 5, false);
}
BENCHMARK_CAPTURE(BM_LoadProfile, tmp, std::filesystem::temp_directory_path())
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

// The worst config.ini a start still reads: 1 MiB of blank lines.
void BM_LoadProfileOfBlankLines(benchmark::State& state)
{
    ConfigFolder folder(std::filesystem::temp_directory_path());
    const std::string path = folder.Path();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << std::string(INI_FILE_MAX_BYTES, '\n');
    }
    for (auto _ : state)
        LoadProfile(path, 5, false);
}
BENCHMARK(BM_LoadProfileOfBlankLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

BENCHMARK_MAIN();
