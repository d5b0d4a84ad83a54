// tz608ctl for end-to-end tests: a portable copy (the executable beside the build's config.ini,
// macro files and skins) in a test folder, run with the test's virtual mice, pointer settings and
// runtime folder.
#pragma once

#include "child_process.h"
#include "portable_folder.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

class CtlFolder {
public:
    explicit CtlFolder(const std::filesystem::path& root) : m_root(root)
    {
        namespace fs = std::filesystem;
        PutShippedData(AppDir());
        fs::copy_file(fs::path(TZ608_OUTPUT_DIR) / "tz608ctl", AppDir() / "tz608ctl");
        fs::create_directories(root / "virtual");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
    }

    std::filesystem::path AppDir() const { return m_root / "app"; }
    std::string Config() const { return (AppDir() / "config.ini").string(); }
    std::string VirtualDir() const { return (m_root / "virtual").string(); }
    std::string Pointer() const { return (m_root / "pointer.txt").string(); }

    ChildProcess::EnvChanges Environment() const
    {
        return {{"TZ608_VIRTUAL_DIR", VirtualDir()},
                {"TZ608_POINTER_SETTINGS_FILE", Pointer()},
                {"TZ608_NONINTERACTIVE", "1"},
                {"XDG_RUNTIME_DIR", (m_root / "runtime").string()},
                {"XDG_CONFIG_HOME", (m_root / "home-config").string()}};
    }

    // Starts tz608ctl with args; extra changes the environment further.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args,
                                        const ChildProcess::EnvChanges& extra = {}) const
    {
        ChildProcess::EnvChanges env = Environment();
        for (const auto& [name, value] : extra)
            env[name] = value;
        return std::make_unique<ChildProcess>((AppDir() / "tz608ctl").string(), args, env);
    }

    struct Result {
        int status = -1;
        std::string output; // standard output and error together
    };

    // Runs tz608ctl with args to its end (at most 20 s).
    Result Run(const std::vector<std::string>& args,
               const ChildProcess::EnvChanges& extra = {}) const
    {
        auto child = Start(args, extra);
        Result result;
        result.status = child->WaitForExit(std::chrono::seconds(20)).value_or(-1);
        result.output = child->Output();
        return result;
    }

private:
    std::filesystem::path m_root;
};
