/*
 * Checks which paths ClaimLockFile accepts and how long a claim lasts. The claim is the returned
 * UniqueFd: while it is held, further claims on the same path fail, and the error argument says
 * why. The first test prepares a path for each case and tries it once; the second sets claims
 * against each other within one process and across a fork.
 */
#include "core/platform/os/lock_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Only a regular file of this user is locked: a link in the lock file's place could make the
// claim lock (or create) some other file.
TEST(LockFile, OnlyARegularFileOfThisUserIsClaimed)
{
    struct Case {
        const char* what;
        // Gets the temporary folder, for link targets, and the path that will be claimed.
        std::function<void(const TempDir&, const std::string&)> prepare;
        int error; // 0: claimed
    };
    const Case cases[] = {
        {"missing", [](const TempDir&, const std::string&) {}, 0},
        {"a file of ours", [](const TempDir&, const std::string& p) { WriteWholeFile(p, ""); }, 0},
        {"a link to a file of ours",
         [](const TempDir& d, const std::string& p) {
             WriteWholeFile(d.File("target"), "");
             symlink(d.File("target").c_str(), p.c_str());
         },
         EACCES},
        {"a dangling link",
         [](const TempDir& d, const std::string& p) { symlink(d.File("gone").c_str(), p.c_str()); },
         EACCES},
        {"a folder", [](const TempDir&, const std::string& p) { mkdir(p.c_str(), 0700); }, EISDIR},
        {"a FIFO", [](const TempDir&, const std::string& p) { mkfifo(p.c_str(), 0600); }, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("x.lock");
        c.prepare(dir, path);
        // Starts at -1, so a successful claim has to write the 0 itself.
        int error = -1;
        const UniqueFd claim = ClaimLockFile(path, &error);
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(bool(claim), c.error == 0);
        // "gone" is the target of the dangling link; creating the lock file through that link
        // would make it appear.
        EXPECT_NE(access(dir.File("gone").c_str(), F_OK), 0) << "nothing created through a link";
    }

    // A lock file the claim creates is closed to others.
    TempDir dir;
    int error = -1;
    ASSERT_TRUE(ClaimLockFile(dir.File("new.lock"), &error)) << std::strerror(error);
    struct stat info {};
    ASSERT_EQ(stat(dir.File("new.lock").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Only root can give a file away to see it refused.
    if (geteuid() == 0) {
        const std::string theirs = dir.File("theirs.lock");
        WriteWholeFile(theirs, "");
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(ClaimLockFile(theirs, &error));
        EXPECT_EQ(error, EACCES);
    }
}

TEST(LockFile, AClaimIsHeldUntilItsHolderLetsGo)
{
    TempDir dir;
    const std::string path = dir.File("x.lock");
    int error = -1;
    UniqueFd first = ClaimLockFile(path, &error);
    ASSERT_TRUE(first) << std::strerror(error);

    // A second claim fails, in this process as in another.
    EXPECT_FALSE(ClaimLockFile(path, &error));
    EXPECT_EQ(error, EWOULDBLOCK);
    // The child inherits the descriptor of the first claim but makes its own claim by path, as an
    // unrelated process would.
    const pid_t child = fork();
    if (child == 0) {
        int childError = 0;
        const bool claimed = bool(ClaimLockFile(path, &childError));
        // _exit skips destructors and exit handlers, which belong to the parent's test run; the
        // exit code carries the result back.
        _exit(!claimed && childError == EWOULDBLOCK ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got it";

    // The child has ended, so no inherited copy of the descriptor is open when the claim is let
    // go.
    first.Reset();
    EXPECT_TRUE(ClaimLockFile(path, &error)) << std::strerror(error);
}
