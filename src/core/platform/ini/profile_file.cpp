/*
 * Loads INI files into documents for look-ups, and carries out edits by reading the file, changing
 * it in memory and replacing it whole. Both write functions end in WriteUnlocked, which runs under
 * one process-wide mutex from the read to the replacement, so no other write of this process can
 * slip in between. Loading takes no lock. Failures travel as status values, which the public
 * functions report.
 */
#include "core/platform/ini/profile_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>

#include <sys/stat.h>

namespace {

std::mutex g_writeMutex;

// The caller holds g_writeMutex; this neither locks nor reports. Statuses name the path the caller
// gave, while reading and replacing use the target that WriteTarget resolved.
FileStatus WriteUnlocked(const std::string& path, const std::vector<ProfileWrite>& writes,
                         size_t maxBytes)
{
    auto failed = [&](int error, size_t limit = 0) {
        return FileStatus::Failed(FileAction::Save, path, error, limit);
    };
    int error = 0;
    const std::optional<std::string> target = WriteTarget(path, error);
    if (!target)
        return failed(error);
    RemoveStaleTempFiles(*target);
    FileBytes original = ReadFileBytes(*target, maxBytes);
    if (original.error != 0) // never replace what could not be read
        return failed(original.error, original.error == EFBIG ? maxBytes : 0);
    const bool exists = original.exists;
    ProfileDocument doc = ProfileDocument::Parse(exists ? original.bytes : std::string());
    // The first refused edit returns before anything reaches the disk, so the edits applied before
    // it are lost with doc.
    for (const ProfileWrite& w : writes)
        if (w.remove ? !doc.Remove(w.section, w.key) : !doc.Set(w.section, w.key, w.value))
            return failed(EINVAL);
    std::string bytes = doc.Serialize();
    // Edits that change no byte leave the existing file alone. A missing file goes on to be
    // written, even when the result is empty.
    if (exists && bytes == original.bytes)
        return FileStatus{FileAction::Save, path};
    if (bytes.size() > maxBytes) // a file the next read would refuse
        return failed(EFBIG, maxBytes);
    original = {};
    std::optional<mode_t> mode;
    struct stat st {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a regular
    // file of mode 0100640 gives 0640. For a new file or a failed stat, mode stays empty.
    if (exists && stat(target->c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    if (!ReplaceFile(*target, bytes, mode))
        return failed(errno);
    return FileStatus{FileAction::Save, path};
}

} // namespace

LoadedProfileFile LoadProfileFile(const std::string& path, size_t maxBytes)
{
    FileBytes file = ReadFileBytes(path, maxBytes);
    if (file.error != 0) {
        LoadedProfileFile result{ProfileDocument::Parse({}),
                                 FileStatus::Failed(FileAction::Read, path, file.error,
                                                    file.error == EFBIG ? maxBytes : 0)};
        ReportFileFailure(result.status);
        return result;
    }
    return {ProfileDocument::Parse(std::move(file.bytes)), FileStatus{FileAction::Read, path}};
}

RequiredProfileFile LoadRequiredProfileFile(const std::string& path, size_t maxBytes,
                                            const char* what)
{
    // With an error_code the check returns false instead of throwing, so a path that cannot be
    // examined also ends as missing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // The message says only that a file is missing; the terminal gets which one.
        ReportFileMissing(what, path);
        return {ProfileDocument::Parse({}), {MessageId::ConfigFileMissing}};
    }
    LoadedProfileFile loaded = LoadProfileFile(path, maxBytes);
    return {std::move(loaded.document), ToStatus(loaded.status)};
}

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue, size_t bufferSize)
{
    return LoadProfileFile(path, INI_FILE_MAX_BYTES)
        .document.Get(section, key, defaultValue, bufferSize);
}

FileStatus WriteProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view value)
{
    return WriteProfileStrings(
        path, {ProfileWrite{std::string(section), std::string(key), std::string(value)}});
}

FileStatus WriteProfileStrings(const std::string& path, const std::vector<ProfileWrite>& writes,
                               size_t maxBytes)
{
    FileStatus status;
    {
        std::lock_guard lock(g_writeMutex);
        status = WriteUnlocked(path, writes, maxBytes);
    }
    // Reported after the lock is released, so slow output does not hold up other writers.
    ReportFileFailure(status);
    return status;
}
