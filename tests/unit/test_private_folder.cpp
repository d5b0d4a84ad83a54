#include "core/platform/files/private_folder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// What stands at a private folder's place decides: only a real directory of this user passes,
// a new one is closed to others, and one that was there keeps its mode.
TEST(PrivateFolder, OnlyARealDirectoryOfThisUserPasses)
{
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const std::string&)> prepare;
        bool ok;
        int error;   // errno when not ok
        mode_t mode; // the folder's mode when ok
    };
    const Case cases[] = {
        {"missing", [](const TempDir&, const std::string&) {}, true, 0, 0700},
        {"own folder, open",
         [](const TempDir&, const std::string& p) {
             mkdir(p.c_str(), 0700);
             chmod(p.c_str(), 0755);
         },
         true, 0, 0755},
        {"own folder, closed", [](const TempDir&, const std::string& p) { mkdir(p.c_str(), 0700); },
         true, 0, 0700},
        {"a file", [](const TempDir&, const std::string& p) { WriteWholeFile(p, "x"); }, false,
         ENOTDIR, 0},
        {"a link to an own folder",
         [](const TempDir& d, const std::string& p) {
             mkdir(d.File("elsewhere").c_str(), 0700);
             symlink(d.File("elsewhere").c_str(), p.c_str());
         },
         false, ELOOP, 0},
        {"a dangling link",
         [](const TempDir& d, const std::string& p) { symlink(d.File("gone").c_str(), p.c_str()); },
         false, ELOOP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("tz608");
        c.prepare(dir, path);
        mode_t mode = 0;
        errno = 0;
        EXPECT_EQ(MakePrivateFolder(path, &mode), c.ok) << std::strerror(errno);
        if (c.ok) {
            EXPECT_EQ(mode, c.mode);
            struct stat info {};
            ASSERT_EQ(lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, c.mode);
        } else {
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
        }
        // Asking again changes nothing and answers the same.
        EXPECT_EQ(IsOwnFolder(path), c.ok);
    }

    TempDir dir;
    EXPECT_FALSE(MakePrivateFolder(dir.File("no/parent")));
    EXPECT_EQ(errno, ENOENT);

    // Only root can give a folder away to see it refused.
    if (geteuid() == 0) {
        const std::string theirs = dir.File("theirs");
        ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(MakePrivateFolder(theirs));
        EXPECT_EQ(errno, EPERM);
    }
}
