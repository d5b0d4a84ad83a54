#include "core/config/profile_import.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/profile_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string EXCHANGE_SECTION = "Config" + std::to_string(PROFILE_EXCHANGE);

// Reads a regular file of at most IMPORT_FILE_MAX_BYTES whole. Opening never blocks, so a pipe
// or a device chosen by mistake is refused instead of hanging the window.
ImportResult ReadSmallFile(const std::string& path, std::string& bytes)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == EACCES ? ImportResult::Unreadable : ImportResult::NotAFile;
    if (!S_ISREG(info.st_mode))
        return ImportResult::NotAFile;
    if (static_cast<uint64_t>(info.st_size) > IMPORT_FILE_MAX_BYTES)
        return ImportResult::TooLarge;

    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return ImportResult::Unreadable;
    ImportResult result = ImportResult::Loaded;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = ImportResult::NotAFile; // replaced since the first look
    } else {
        char buffer[16384];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ImportResult::Unreadable;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<size_t>(n));
            if (bytes.size() > IMPORT_FILE_MAX_BYTES) {
                result = ImportResult::TooLarge; // grew since the first look
                break;
            }
        }
    }
    close(fd);
    return result;
}

} // namespace

ImportResult ImportProfile(const std::string& path)
{
    std::string bytes;
    const ImportResult read = ReadSmallFile(path, bytes);
    if (read != ImportResult::Loaded)
        return read;
    if (!ProfileDocument::Parse(bytes).HasSection(EXCHANGE_SECTION))
        return ImportResult::NoProfile;
    LoadProfile(path, PROFILE_EXCHANGE, false);
    return ImportResult::Loaded;
}

std::string ImportRefusalMessage(ImportResult result, const std::string& path, bool english)
{
    switch (result) {
    case ImportResult::Loaded:
        return {};
    case ImportResult::NotAFile:
        return english ? "\"" + path + "\" is not a file. The settings were not changed."
                       : "“" + path + "”不是文件，设置未更改。";
    case ImportResult::TooLarge:
        return english ? "\"" + path + "\" is too large for a profile file (more than 1 MiB). " +
                             "The settings were not changed."
                       : "“" + path + "”太大，不是配置文件（超过 1 MiB），设置未更改。";
    case ImportResult::Unreadable:
        return english ? "\"" + path + "\" cannot be read. The settings were not changed."
                       : "无法读取“" + path + "”，设置未更改。";
    case ImportResult::NoProfile:
        return english
                   ? "\"" + path + "\" holds no profile ([" + EXCHANGE_SECTION +
                         "] section). The settings were not changed."
                   : "“" + path + "”中没有配置（缺少 [" + EXCHANGE_SECTION + "] 节），设置未更改。";
    }
    return {};
}
