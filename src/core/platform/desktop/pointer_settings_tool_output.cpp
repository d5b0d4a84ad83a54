/*
 * Turns the text printed by xinput, dbus-send and xfconf-query into ids, numbers, strings and
 * device names. The parsers go through the output line by line, keep no state between calls and
 * pass over lines they do not recognise. Numeric text goes on to ParseDesktopNumber or
 * ParseDesktopInt, which decide whether it is a plain number. The name functions decide which
 * characters may become part of a settings path.
 */
#include "core/platform/desktop/pointer_settings_tool_output.h"

#include "core/platform/desktop/pointer_speed_scale.h"
#include "core/platform/files/text_lines.h"

#include <algorithm>

namespace {

// XfconfDeviceName and ParseXfconfAccelerationDevices share this set, so any non-empty name built
// by the first passes the check in the second.
bool IsXfconfNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The first line of the reply that starts with the word ("double", "boolean"), without it.
std::optional<std::string_view> DbusValueOf(std::string_view reply, std::string_view word)
{
    for (std::string_view line : SplitLines(reply)) {
        line = TrimStart(line);
        // A property comes wrapped: "variant       double 0.4".
        if (line.rfind("variant ", 0) == 0)
            line = TrimStart(line.substr(8));
        // The size test comes first so that line[word.size()] exists; the blank after the word
        // keeps a longer word with the same beginning from matching.
        if (line.size() > word.size() && line.substr(0, word.size()) == word &&
            line[word.size()] == ' ')
            return line.substr(word.size() + 1);
    }
    return std::nullopt;
}

} // namespace

std::vector<int> ParseXInputPointerIds(std::string_view output)
{
    // "⎜   ↳ Some Mouse   \tid=9\t[slave  pointer  (2)]": the name comes first and may
    // hold anything, so the id is the last "\tid=" of the line.
    std::vector<int> ids;
    for (std::string_view line : SplitLines(output)) {
        const size_t at = line.rfind("\tid=");
        if (at == std::string_view::npos)
            continue;
        std::string_view rest = line.substr(at + 4);
        const size_t digits = rest.find_first_not_of("0123456789");
        // 0 means that no digit follows "id="; npos means that the line ends with the digits and
        // names no device kind.
        if (digits == 0 || digits == std::string_view::npos)
            continue;
        if (rest.substr(digits).rfind("\t[slave  pointer", 0) != 0)
            continue;
        if (auto id = ParseDesktopInt(rest.substr(0, digits)))
            ids.push_back(*id);
    }
    return ids;
}

// The first line holding the property decides: when its value is not one plain number the result
// is nullopt, and later lines are not tried.
std::optional<double> ParseXInputProperty(std::string_view output, std::string_view property)
{
    for (std::string_view line : SplitLines(output)) {
        line = TrimStart(line);
        // The " (" must follow at once, or "libinput Accel Speed" would also match "libinput Accel
        // Speed Default (284):".
        if (line.size() <= property.size() || line.substr(0, property.size()) != property ||
            line.substr(property.size()).rfind(" (", 0) != 0)
            continue;
        const size_t colon = line.find("):", property.size());
        if (colon == std::string_view::npos)
            return std::nullopt;
        return ParseDesktopNumber(line.substr(colon + 2));
    }
    return std::nullopt;
}

std::vector<std::string> ParseDbusStrings(std::string_view reply)
{
    std::vector<std::string> strings;
    for (std::string_view line : SplitLines(reply)) {
        line = TrimStart(line);
        // The opening part takes 8 characters and the closing quote one, so 9 is the shortest
        // complete line and gives an empty string. Without the size test the opening quote could
        // pass for the closing one.
        if (line.size() >= 9 && line.rfind("string \"", 0) == 0 && line.back() == '"')
            strings.emplace_back(line.substr(8, line.size() - 9));
    }
    return strings;
}

std::optional<double> ParseDbusDouble(std::string_view reply)
{
    auto value = DbusValueOf(reply, "double");
    return value ? ParseDesktopNumber(*value) : std::nullopt;
}

std::optional<bool> ParseDbusBoolean(std::string_view reply)
{
    auto value = DbusValueOf(reply, "boolean");
    if (value && *value == "true")
        return true;
    if (value && *value == "false")
        return false;
    return std::nullopt;
}

bool IsDbusPathElement(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// "Mouse (2.4G)" becomes "Mouse_24G". The result can be empty, and two different names can give
// the same result, so callers have to expect both.
std::string XfconfDeviceName(std::string_view deviceName)
{
    std::string name;
    for (char c : deviceName) {
        if (IsXfconfNameChar(c))
            name += c;
        else if (c == ' ')
            name += '_';
    }
    return name;
}

std::vector<std::string> ParseXfconfAccelerationDevices(std::string_view output)
{
    constexpr std::string_view SUFFIX = "/Acceleration";
    std::vector<std::string> devices;
    for (std::string_view line : SplitLines(output)) {
        // The size test rules out an empty name. "/Mouse/Acceleration" has 19 characters, 13 of
        // them the suffix, which leaves 5 from index 1: "Mouse".
        if (line.size() <= SUFFIX.size() + 1 || line.front() != '/' ||
            line.substr(line.size() - SUFFIX.size()) != SUFFIX)
            continue;
        const std::string_view name = line.substr(1, line.size() - SUFFIX.size() - 1);
        // '/' is not a name character, so a deeper path such as "/a/b/Acceleration" is dropped
        // here.
        if (std::all_of(name.begin(), name.end(), IsXfconfNameChar))
            devices.emplace_back(name);
    }
    return devices;
}
