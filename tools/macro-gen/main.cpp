// macro-gen DATA_DIR: writes the shipped macro files into DATA_DIR (the repository's data/
// folder), replacing what is there, and checks that each reads back into its records.
#include "core/macro/macro_file.h"
#include "shipped_macros.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

bool WriteAndCheck(const std::string& path, const std::vector<MacroRecord>& records)
{
    if (records.size() > MAX_USER_MACROS)
        return false;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path); // no record keys left over from an earlier, longer file
    g_macros = {};
    for (size_t i = 0; i < records.size(); ++i)
        g_macros[i] = records[i];
    g_macroCount = int16_t(records.size());
    if (!WriteMacroFile(path))
        return false;

    MacroTable back{};
    std::atomic<int16_t> count{0};
    ReadMacroFile(path, back, count, MACRO_TABLE_SIZE);
    if (count != int16_t(records.size()))
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        if (std::memcmp(&back[i], &records[i], sizeof(MacroRecord)) != 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: macro-gen DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path dataDir = argv[1];
    for (const ShippedMacroFile& file : ShippedMacroFiles()) {
        const std::string path = (dataDir / file.path).string();
        if (!WriteAndCheck(path, file.records)) {
            std::fprintf(stderr, "macro-gen: %s did not read back as written\n", path.c_str());
            return 1;
        }
        std::printf("%s: %zu macros\n", path.c_str(), file.records.size());
    }
    return 0;
}
