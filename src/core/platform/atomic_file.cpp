#include "core/platform/atomic_file.h"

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

// The whole file; nullopt when it cannot be read. A missing file reads as empty with
// exists == false.
std::optional<std::string> ReadFileBytes(const std::string& path, bool& exists)
{
    exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    exists = true;
    std::string bytes;
    char chunk[16384];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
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
bool ReplaceFile(const std::string& path, std::string_view bytes, std::optional<mode_t> mode)
{
    const std::string temp = TempPath(path, getpid());
    unlink(temp.c_str());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, bytes) && fdatasync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int dirFd = open(SplitPath(path).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

// A link to the profile file is followed, so the write replaces the file and keeps the link.
std::string WriteTarget(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    std::filesystem::path target = std::filesystem::canonical(path, ec);
    return ec ? path : target.string();
}
