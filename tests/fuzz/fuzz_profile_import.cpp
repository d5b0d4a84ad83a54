// Profile import on arbitrary file contents: a file is loaded only when it has the exchange
// section, and any other file leaves the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/config/profile_check.h"
#include "core/config/profile_import.h"
#include "core/config/profile_keys.h"
#include "core/model/settings_model.h"
#include "scratch_dir.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The file each input is written to; it goes with its folder when the target ends.
const std::string& ScratchFile()
{
    static const ScratchDir dir("tz608-fuzz-import");
    static const std::string path = (dir.Path() / "import.ini").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ScratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    g_fireTime = -12345;
    const ImportResult result = ImportProfile(path).result;
    Check(result == ImportResult::Loaded || result == ImportResult::NoProfile ||
          result == ImportResult::TooLarge || result == ImportResult::BadProfile);
    if (result != ImportResult::Loaded)
        Check(g_fireTime == -12345);
    else // what came in passed the one check, so it is what the window could have made
        Check(static_cast<bool>(CheckProfile(ModelProfileValues())));
    return 0;
}
