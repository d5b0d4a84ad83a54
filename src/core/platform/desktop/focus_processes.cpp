/*
 * Stands in for a focus source by listing what runs instead of what is active. Each Read scans the
 * process folder afresh, turns every numeric entry into a name through NameOf and returns the
 * whole list with pid 0. There is no descriptor to wait on, so the caller has to read on a timer.
 * ExecutableName uses the same naming for a single process.
 */
#include "core/platform/desktop/focus_processes.h"

#include "core/platform/files/atomic_file.h"
#include "core/platform/files/text_lines.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string NameOf(const fs::path& processDir)
{
    std::error_code error;
    const fs::path exe = fs::read_symlink(processDir / "exe", error);
    if (!error && exe.has_filename()) {
        std::string name = exe.filename().string();
        // A program replaced while it runs points at "name (deleted)".
        const std::string deleted = " (deleted)";
        // The size check keeps a file called just " (deleted)" from ending up with an empty name.
        if (name.size() > deleted.size() && name.ends_with(deleted))
            name.resize(name.size() - deleted.size());
        return name;
    }
    // Another user's process, or a kernel thread: the name the kernel keeps (15 bytes at most).
    const FileBytes comm = ReadFileBytes((processDir / "comm").string(), 64);
    return std::string(Trim(comm.bytes));
}

class ProcessFocus : public FocusSource {
public:
    int Fd() const override { return -1; }
    std::optional<FocusedApp> Read() override { return FocusedApp{RunningExecutables(), 0}; }
    const char* Name() const override { return "processes"; }
};

} // namespace

std::vector<std::string> RunningExecutables(const std::string& procDir)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms do not throw; a failure ends the scan and the names found so far are
    // still returned.
    for (fs::directory_iterator it(procDir, error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        // Process folders have all-digit names; this skips entries such as "self" and "meminfo".
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        std::string name = NameOf(it->path());
        if (!name.empty())
            names.push_back(std::move(name));
    }
    // Sorting comes first because std::unique drops only neighbouring duplicates. It also lets two
    // scans of the same programs compare equal.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::unique_ptr<FocusSource> OpenProcessFocus()
{
    return std::make_unique<ProcessFocus>();
}

std::string ExecutableName(pid_t pid)
{
    return pid > 0 ? NameOf(fs::path("/proc") / std::to_string(pid)) : std::string();
}
