/*
 * Takes an flock on a sidecar file and ties it to the lifetime of a FileLock. For opens and checks
 * the lock file, then polls until it gets the lock, fails or runs out of time. The descriptor is
 * the lock: m_fd is -1 unless it is held, and closing it releases it.
 */
#include "core/platform/files/file_lock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> g_lockWaitMs{FILE_LOCK_WAIT_MS};

} // namespace

void SetFileLockWait(int milliseconds)
{
    // A negative wait counts as 0, which still makes one attempt.
    g_lockWaitMs = std::max(0, milliseconds);
}

std::string LockFilePath(const std::string& path)
{
    // "dir/config.ini" gives "dir/.config.ini.lock"; a bare name stays relative.
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".lock";
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        close(m_fd); // the lock goes with the descriptor
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

FileLock FileLock::For(const std::string& path)
{
    FileLock lock;
    const std::string lockPath = LockFilePath(path);
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP on a symbolic link.
        lock.m_error = errno == ELOOP ? EACCES : errno;
        return lock;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        lock.m_error = EACCES;
        return lock;
    }
    // flock has no timed wait: poll it, first often (a read-change-write takes a few
    // milliseconds), then less so.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_lockWaitMs.load());
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // The descriptor goes into the result only once locked, so Held() is never true early.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.m_fd = fd;
            return lock;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            lock.m_error = errno;
            close(fd);
            return lock;
        }
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16, 32, then 50 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}
