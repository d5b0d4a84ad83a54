// What tells the contents of a file apart without reading it: a file replaced or rewritten has
// another identity, so whatever was made from the old contents is made again.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const;
};

// The identity of a regular file; none for a missing file or anything else.
std::optional<FileIdentity> RegularFileIdentity(const std::string& path);
