// Profile import on arbitrary file contents: a file is loaded only when it has the exchange
// section, and any other file leaves the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/config/profile_import.h"
#include "core/model/settings_model.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string& ScratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_profile_import.XXXXXX";
        const int fd = mkstemp(name);
        Check(fd >= 0);
        close(fd);
        return std::string(name);
    }();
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
    const ImportResult result = ImportProfile(path);
    Check(result == ImportResult::Loaded || result == ImportResult::NoProfile ||
          result == ImportResult::TooLarge);
    if (result != ImportResult::Loaded)
        Check(g_fireTime == -12345);
    return 0;
}
