/*
 * Appends an extension by std::filesystem's rules: "a" gains one, "a.txt" and "dir/" do not.
 */
#include "core/platform/files/default_extension.h"

#include <filesystem>

std::string WithDefaultExtension(const std::string& path, std::string_view extension)
{
    const std::filesystem::path file(path);
    if (file.has_filename() && !file.has_extension())
        return path + "." + std::string(extension);
    return path;
}
