// The pointer settings file is outside input: any content reads as a value or as a failed
// read, and a write sets its line and keeps the other one.
#include "core/platform/desktop/pointer_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("tz608-fuzz-pointer-" + std::to_string(getpid())))
                                     .string();
        setenv("TZ608_POINTER_SETTINGS_FILE", file.c_str(), 1);
        return file;
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const auto wheel = GetWheelScrollLines();
    GetPointerSpeed();
    if (!SetPointerSpeed(10) || GetPointerSpeed() != 10 || GetWheelScrollLines() != wheel)
        std::abort();
    return 0;
}
