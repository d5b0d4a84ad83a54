// Advisory locks between processes for a read-change-write of a file that is replaced as a whole
// (config.ini, the macro files): the window, its device threads, the background start and
// tz608ctl may all change the same file, and each replaces it by a rename, so without a lock the
// last rename would silently drop what the others wrote in between.
//
// The lock is an exclusive flock on a lock file beside the file, ".<name>.lock", never on the
// file itself (a rename puts a new file in its place). It goes with the process that holds it,
// so a writer that is killed never blocks the others. Whoever holds it re-reads the file before
// changing it.
#pragma once

#include <string>

// How long a writer waits for another to finish by default: far longer than any read-change-write
// takes, short enough that a stuck holder is reported instead of hanging the caller.
constexpr int FILE_LOCK_WAIT_MS = 5000;

// Changes how long LockFileFor waits (tests shorten it); FILE_LOCK_WAIT_MS by default.
void SetFileLockWait(int milliseconds);

// The lock file of path: ".<name>.lock" in the same folder.
std::string LockFilePath(const std::string& path);

// An exclusive lock on a file's lock file, held while the object lives. Moved, never copied.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

    // Opens (creating it with mode 0600 when missing) and locks the lock file of path, waiting
    // until it is free or the wait set by SetFileLockWait has passed. On failure the lock is not
    // held and error() says why: EWOULDBLOCK when another holder kept it the whole wait, EACCES
    // when the lock file is a symbolic link or not a regular file of this user, otherwise the
    // errno of opening it (a read-only folder, say).
    static FileLock For(const std::string& path);

    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};
