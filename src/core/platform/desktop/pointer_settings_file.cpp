// The pointer settings as a text file of two lines, "speed=N" and "wheel=N". A read fails
// when the file or the line is missing or the value is not a whole number; a write replaces
// the key's line (or adds it) and keeps every other line.
#include "core/platform/files/atomic_file.h"
#include "core/platform/desktop/pointer_settings_backend.h"
#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/files/text_lines.h"

#include <algorithm>

namespace {

class FileBackend : public PointerSettingsBackend {
public:
    explicit FileBackend(std::string path) : m_path(std::move(path)) {}

    std::string Name() const override { return "file " + m_path; }
    std::optional<int> GetSpeed() override { return Read("speed"); }
    bool SetSpeed(int level) override { return Write("speed", level); }
    std::optional<int> GetWheelLines() override { return Read("wheel"); }
    bool SetWheelLines(int lines) override { return Write("wheel", lines); }

private:
    static bool HasKey(std::string_view line, std::string_view key)
    {
        return line.size() > key.size() && line.substr(0, key.size()) == key &&
               line[key.size()] == '=';
    }

    std::optional<int> Read(std::string_view key) const
    {
        const FileBytes file = ReadFileBytes(m_path, INI_FILE_MAX_BYTES);
        if (!file.exists || file.error != 0)
            return std::nullopt;
        for (std::string_view line : SplitLines(file.bytes))
            if (HasKey(line, key))
                return ParseDesktopInt(line.substr(key.size() + 1));
        return std::nullopt;
    }

    bool Write(std::string_view key, int value) const
    {
        const FileBytes file = ReadFileBytes(m_path, INI_FILE_MAX_BYTES);
        // A file that is there but cannot be read (or is too large) is left as it is rather
        // than replaced.
        if (file.error != 0)
            return false;
        std::vector<std::string> lines;
        for (std::string_view line : SplitLines(file.bytes))
            lines.emplace_back(line);
        const std::string entry = std::string(key) + "=" + std::to_string(value);
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return HasKey(line, key); });
        if (it != lines.end())
            *it = entry;
        else
            lines.push_back(entry);
        return ReplaceFile(m_path, JoinLines(lines));
    }

    std::string m_path;
};

} // namespace

std::unique_ptr<PointerSettingsBackend> MakeFileBackend(std::string path)
{
    return std::make_unique<FileBackend>(std::move(path));
}
