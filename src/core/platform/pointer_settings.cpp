/*
 * Reads and writes the pointer settings through one of two backends, chosen anew on every call
 * from the environment. The file backend scans "key=number" lines and rewrites the whole text to
 * change one. The GNOME backend runs gsettings and converts between its fractional speed and the
 * level scale. Failures of either backend come back as no value or false.
 */
#include "core/platform/pointer_settings.h"

#include "core/platform/atomic_file.h"
#include "core/platform/run_program.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* SETTINGS_FILE_VARIABLE = "TZ608_POINTER_SETTINGS_FILE";
constexpr const char* GNOME_MOUSE_SCHEMA = "org.gnome.desktop.peripherals.mouse";

const char* SettingsFile()
{
    const char* path = std::getenv(SETTINGS_FILE_VARIABLE);
    // A variable that is set but empty counts as unset and selects the GNOME backend.
    return path && *path ? path : nullptr;
}

// --- file backend -----------------------------------------------------------------------------

std::optional<std::vector<std::string>> ReadLines(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CRLF are read too; WriteFileValue then writes them back with plain line
        // feeds.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::optional<int> ParseInt(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the check of end refuses "12x". A
    // number too large for an int is reported through error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> ReadFileValue(const char* path, const std::string& key)
{
    auto lines = ReadLines(path);
    if (!lines)
        return std::nullopt;
    const std::string prefix = key + "=";
    // The key must start the line and match in case. The first such line decides, even when its
    // number does not parse.
    for (const std::string& line : *lines)
        if (line.rfind(prefix, 0) == 0)
            return ParseInt(std::string_view(line).substr(prefix.size()));
    return std::nullopt;
}

// Replaces the key's line (or appends it) and keeps every other line; the file is replaced
// as a whole so a reader never sees half of it.
bool WriteFileValue(const char* path, const std::string& key, int value)
{
    // A missing file starts from no lines, so the new text holds just this entry.
    std::vector<std::string> lines = ReadLines(path).value_or(std::vector<std::string>{});
    const std::string prefix = key + "=";
    const std::string entry = prefix + std::to_string(value);
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    if (it != lines.end())
        *it = entry;
    else
        lines.push_back(entry);

    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return ReplaceFile(path, text);
}

// --- GNOME backend ----------------------------------------------------------------------------

std::optional<double> GnomeGetSpeed()
{
    auto output = RunProgram({"gsettings", "get", GNOME_MOUSE_SCHEMA, "speed"});
    if (!output)
        return std::nullopt;
    std::istringstream in(*output);
    // The number has a decimal point; a global locale with a decimal comma would misread it.
    in.imbue(std::locale::classic());
    double speed = 0;
    if (!(in >> speed))
        return std::nullopt;
    return speed;
}

bool GnomeSetSpeed(double speed)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << speed;
    // A successful set may print nothing, so an empty output counts as success and only a missing
    // one as failure.
    return RunProgram({"gsettings", "set", GNOME_MOUSE_SCHEMA, "speed", text.str()}).has_value();
}

} // namespace

double GnomeSpeedFromLevel(int level)
{
    // Level 15 gives 0.5 and level 20 gives 1.0, but level 1 gives -0.9, so -1 is not reached from
    // here.
    return (std::clamp(level, 1, 20) - 10) / 10.0;
}

int LevelFromGnomeSpeed(double speed)
{
    // lround has no usable result for NaN or infinity, so these give the neutral level.
    if (!std::isfinite(speed))
        return 10;
    // A speed of 0.37 rounds to 4 and gives level 14; -1.0 gives 0, which the clamp lifts to 1.
    return std::clamp(static_cast<int>(std::lround(speed * 10.0)) + 10, 1, 20);
}

std::optional<int> GetPointerSpeed()
{
    if (const char* file = SettingsFile())
        return ReadFileValue(file, "speed");
    auto speed = GnomeGetSpeed();
    if (!speed)
        return std::nullopt;
    return LevelFromGnomeSpeed(*speed);
}

bool SetPointerSpeed(int speed)
{
    // The file gets the number as given; only the GNOME path clamps it to the scale.
    if (const char* file = SettingsFile())
        return WriteFileValue(file, "speed", speed);
    return GnomeSetSpeed(GnomeSpeedFromLevel(speed));
}

// GNOME has no setting for the lines one wheel notch scrolls (applications choose it), so
// without the file backend the wheel setting is unknown and left alone.
std::optional<int> GetWheelScrollLines()
{
    if (const char* file = SettingsFile())
        return ReadFileValue(file, "wheel");
    return std::nullopt;
}

bool SetWheelScrollLines(int lines)
{
    if (const char* file = SettingsFile())
        return WriteFileValue(file, "wheel", lines);
    return false;
}
