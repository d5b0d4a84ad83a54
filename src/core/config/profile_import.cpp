#include "core/config/profile_import.h"

#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/ini/profile_document.h"

#include <cerrno>

namespace {

const std::string EXCHANGE_SECTION = "Config" + std::to_string(PROFILE_EXCHANGE);

} // namespace

ImportResult ImportProfile(const std::string& path)
{
    // Read once, never blocking: a pipe or a device chosen by mistake is refused instead of
    // hanging the window.
    const FileBytes file = ReadFileBytes(path, IMPORT_FILE_MAX_BYTES);
    if (!file.exists || file.error == EISDIR || file.error == EINVAL)
        return ImportResult::NotAFile;
    if (file.error == EFBIG)
        return ImportResult::TooLarge;
    if (file.error != 0)
        return ImportResult::Unreadable;
    if (!LoadProfileSection(ProfileDocument::Parse(file.bytes), PROFILE_EXCHANGE))
        return ImportResult::NoProfile;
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
