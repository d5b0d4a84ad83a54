// A private folder for the files a fuzz target writes for each input: on the tmpfs /dev/shm where
// the machine has one, so that those writes stay in memory, else in the temporary folder. It is
// removed when the target ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
    {
        const bool shm = access("/dev/shm", W_OK) == 0;
        std::string pattern =
            (shm ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
            (name + ".XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
