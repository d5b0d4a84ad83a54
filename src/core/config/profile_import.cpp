#include "core/config/profile_import.h"

#include "core/config/profile_check.h"
#include "core/config/profile_store.h"
#include "core/model/settings_model.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/ini/profile_document.h"

#include <cerrno>
#include <optional>

namespace {

const std::string EXCHANGE_SECTION = "Config" + std::to_string(PROFILE_EXCHANGE);

} // namespace

ImportOutcome ImportProfile(const std::string& path)
{
    // Read once, never blocking: a pipe or a device chosen by mistake is refused instead of
    // hanging the window.
    return ImportProfile(ReadFileBytes(path, IMPORT_FILE_MAX_BYTES));
}

ImportOutcome ImportProfile(const FileBytes& file)
{
    if (!file.exists || file.error == EISDIR || file.error == EINVAL)
        return {ImportResult::NotAFile, {}};
    if (file.error == EFBIG)
        return {ImportResult::TooLarge, {}};
    if (file.error != 0)
        return {ImportResult::Unreadable, {}};
    const std::optional<ProfileValues> values =
        ProfileSectionValues(ProfileDocument::Parse(file.bytes), PROFILE_EXCHANGE);
    if (!values)
        return {ImportResult::NoProfile, {}};
    // Nothing is brought into range here: a file that holds what the window never makes is
    // refused as a whole rather than imported as something else.
    if (Status problem = CheckProfile(*values); !problem)
        return {ImportResult::BadProfile, std::move(problem)};
    SetProfileSettings(*values);
    return {ImportResult::Loaded, {}};
}

Status ImportRefusal(const ImportOutcome& outcome, const std::string& path)
{
    switch (outcome.result) {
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
    case ImportResult::BadProfile: {
        // The check's own words, with the file named first.
        std::vector<std::string> args{path};
        args.insert(args.end(), outcome.problem.args.begin(), outcome.problem.args.end());
        switch (outcome.problem.id) {
        case MessageId::ProfileOutOfRange:
            return {MessageId::ImportOutOfRange, std::move(args)};
        case MessageId::ProfileNoLeftClick:
            return {MessageId::ImportNoLeftClick, std::move(args)};
        case MessageId::ProfileNoDpiLevel:
            return {MessageId::ImportNoDpiLevel, std::move(args)};
        default:
            return {MessageId::ImportDpiLevelOff, std::move(args)};
        }
    }
    }
    return {};
}
