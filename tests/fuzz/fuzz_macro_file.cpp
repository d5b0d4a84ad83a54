// Macro files come from anywhere the user imports them from: any bytes must read without a
// crash, without a write outside the tables, and with counts inside the tables.
#include "core/macro/macro_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per process, removed when the run ends.
struct ScratchFile {
    std::string path;
    ScratchFile()
    {
        char pattern[] = "/tmp/fuzz_macro_file-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
    }
    ~ScratchFile() { unlink(path.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile scratch;
    const std::string& path = scratch.path;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ReadUserMacroFile(path);
    if (g_macroCount < 0 || g_macroCount > MAX_USER_MACROS)
        std::abort();
    if (g_currentMacro < 0 || g_currentMacro >= MAX_USER_MACROS)
        std::abort();
    const MacroRecord blank{};
    if (std::memcmp(&g_macros[BLANK_MACRO_INDEX], &blank, sizeof blank) != 0)
        std::abort();

    // An import changes the user table only as a whole: what it leaves is a table of the size
    // it says, or the one before.
    const int16_t before = g_macroCount;
    const bool imported = static_cast<bool>(ImportMacroFile(path));
    if (g_macroCount < 0 || g_macroCount > MAX_USER_MACROS || (!imported && g_macroCount != before))
        std::abort();
    if (std::memcmp(&g_macros[BLANK_MACRO_INDEX], &blank, sizeof blank) != 0)
        std::abort();

    ReadMacroFile(path, g_constMacros, g_constMacroCount, MACRO_TABLE_SIZE);
    if (g_constMacroCount < 0 || g_constMacroCount > MACRO_TABLE_SIZE)
        std::abort();
    return 0;
}
