// Folders for running a copy of the built utility: the build's shipped data put into a folder,
// and a copy of the executable, so that its own folder is
// the one a test chose (the utility finds its folder from its executable's real path).
#pragma once

#include "test_support.h"

#include <filesystem>
#include <string>

// The build's config.ini and macro files copied into folder, its skins linked.
inline void PutShippedData(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path output = TZ608_OUTPUT_DIR;
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(output)) {
        const std::string name = entry.path().filename().string();
        if (name == "skins")
            fs::create_directory_symlink(entry.path(), folder / name);
        else if (name == "config.ini" || entry.path().extension() == ".dat")
            fs::copy_file(entry.path(), folder / name);
    }
    if (!fs::exists(folder / "skins"))
        fs::create_directory(folder / "skins");
}

// A copy of the built tz608 in folder; returns its path.
inline std::filesystem::path PutExecutable(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::copy_file(fs::path(TZ608_OUTPUT_DIR) / "tz608", folder / "tz608");
    return folder / "tz608";
}
