#include "core/platform/files/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The folder and the file name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    std::filesystem::path p(path);
    return {p.has_parent_path() ? p.parent_path().string() : std::string("."),
            p.filename().string()};
}

// Temporary files are ".<name>.<pid>.tmp" beside the file.
std::string TempPath(const std::string& path, pid_t pid)
{
    auto [dir, name] = SplitPath(path);
    return dir + "/." + name + "." + std::to_string(pid) + ".tmp";
}

} // namespace

FileBytes ReadFileBytes(const std::string& path, size_t maxBytes)
{
    FileBytes result;
    // Non-blocking, so that a FIFO in the file's place cannot stall the open, and a terminal in
    // it never becomes the controlling one.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            result.error = errno;
        return result;
    }
    result.exists = true;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        result.error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        result.error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        result.error = EINVAL;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        result.error = EFBIG;
    }
    if (result.error != 0) {
        close(fd);
        return result;
    }
    result.bytes.reserve(static_cast<size_t>(st.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = errno;
            break;
        }
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (result.bytes.size() + static_cast<size_t>(n) > maxBytes) {
            result.error = EFBIG;
            break;
        }
        result.bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (result.error != 0)
        result.bytes.clear();
    return result;
}

// Removes the temporary files of writers that were killed before their rename: those whose
// process is gone.
void RemoveStaleTempFiles(const std::string& path)
{
    auto [dir, name] = SplitPath(path);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    const std::string prefix = "." + name + ".";
    while (dirent* entry = readdir(d)) {
        std::string_view entryName = entry->d_name;
        if (entryName.size() <= prefix.size() + 4 || !entryName.starts_with(prefix) ||
            !entryName.ends_with(".tmp"))
            continue;
        std::string pidText(entryName.substr(prefix.size(), entryName.size() - prefix.size() - 4));
        if (pidText.size() > 9 || pidText.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::atoi(pidText.c_str()));
        if (pid > 0 && pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH)
            unlinkat(dirfd(d), entry->d_name, 0);
    }
    closedir(d);
}

// Replaces path with bytes: temporary file, write, fsync, rename, fsync of the folder.
namespace {

// Writes bytes to a temporary file beside path and renames it over path; synced to the disk,
// file and folder, when sync is true.
bool ReplaceThroughTempFile(const std::string& path, std::string_view bytes,
                            std::optional<mode_t> mode, bool sync)
{
    const std::string temp = TempPath(path, getpid());
    unlink(temp.c_str());
    // Created with no more permissions than it will end with, so that a private file is never
    // readable by others, not even for a moment.
    int fd =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? *mode & 0777 : 0666);
    if (fd < 0)
        return false;
    bool ok =
        (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, bytes) && (!sync || fdatasync(fd) == 0);
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    if (!sync)
        return true;
    int dirFd = open(SplitPath(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::optional<mode_t> mode)
{
    return ReplaceThroughTempFile(path, bytes, mode, true);
}

bool ReplaceCacheFile(const std::string& path, std::string_view bytes, mode_t mode)
{
    return ReplaceThroughTempFile(path, bytes, mode, false);
}

std::optional<std::string> WriteTarget(const std::string& path, int& error)
{
    error = 0;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT)
            return path;
        error = errno;
        return std::nullopt;
    }
    std::string target = path;
    struct stat st = link;
    if (S_ISLNK(link.st_mode)) {
        // Written through only to a regular file of this user, as dotfile managers link them.
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved || stat(resolved, &st) != 0) {
            error = errno;
            free(resolved);
            return std::nullopt;
        }
        target = resolved;
        free(resolved);
        if (S_ISREG(st.st_mode) && st.st_uid != geteuid())
            error = EPERM;
    }
    if (error == 0 && S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (error == 0 && !S_ISREG(st.st_mode))
        error = EINVAL;
    // A file the user made read-only stays as it is, even for root, who may write anything.
    else if (error == 0 && (st.st_mode & 0222) == 0)
        error = EACCES;
    else if (error == 0 && access(target.c_str(), W_OK) != 0)
        error = errno;
    if (error != 0)
        return std::nullopt;
    return target;
}
