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

Status ImportRefusal(ImportResult result, const std::string& path)
{
    switch (result) {
    case ImportResult::Loaded:
        return {};
    case ImportResult::NotAFile:
        return {MessageId::ImportNotAFile, {path}};
    case ImportResult::TooLarge:
        return {MessageId::ImportTooLarge, {path}};
    case ImportResult::Unreadable:
        return {MessageId::ImportUnreadable, {path}};
    case ImportResult::NoProfile:
        return {MessageId::ImportNoProfile, {path, EXCHANGE_SECTION}};
    }
    return {};
}
