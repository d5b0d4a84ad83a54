#include "core/config/profile_export.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"

#include <filesystem>

std::string WithIniExtension(const std::string& path)
{
    const std::filesystem::path file(path);
    if (file.has_filename() && !file.has_extension())
        return path + ".ini";
    return path;
}

FileStatus ExportProfile(const std::string& path)
{
    return SaveProfile(path, PROFILE_EXCHANGE);
}
