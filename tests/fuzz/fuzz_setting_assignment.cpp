// The KEY=VALUE arguments of `tz608ctl set` on arbitrary text, one argument per line, with values
// by name as tz608ctl reads them (names of two languages, user macros among them, some shared):
// an accepted list names each key once with a value inside its range, and reads back the same
// when written out again; the settings it makes never crash the profile checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/profile_check.h"
#include "core/config/profile_keys.h"
#include "core/config/setting_assignment.h"
#include "core/model/macro_model.h"
#include "core/skin/setting_names.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

LayoutNames Language(const char* prefix)
{
    LayoutNames names;
    for (size_t code = 1; code < names.functions.size(); ++code)
        names.functions[code] = prefix + std::to_string(code % 40);
    names.wheel = {"Standard", "reverse"};
    names.ledModes = {"Breathing", "Flashing", " Steady ", prefix};
    return names;
}

std::optional<int32_t> ByName(const ProfileKey& key, std::string_view text, std::string* error)
{
    static const LayoutNames first = Language("F");
    static const LayoutNames second = Language("音");
    const SettingNames kind =
        SettingNamesOf(key.wide != nullptr ? static_cast<const void*>(key.wide)
                                           : static_cast<const void*>(key.narrow));
    if (kind == SettingNames::None)
        return std::nullopt;
    const std::vector<int32_t> values = ValuesNamed(kind, text, {&first, &second});
    for (const int32_t value : values)
        Check(value >= key.min && value <= key.max);
    if (values.size() == 1)
        return values[0];
    *error = "refused";
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        arguments.push_back(text.substr(start, end - start));
    arguments.push_back(text.substr(start));

    if (g_macroCount == 0) {
        SetMacroName(g_macros[0], u"F3");
        SetMacroName(g_macros[1], u"q\"\\\t");
        g_macroCount = 2;
    }
    std::string error;
    const auto assignments = ParseAssignments(arguments, &error, ByName);
    if (!assignments) {
        Check(!error.empty());
        return 0;
    }
    Check(assignments->size() == arguments.size());
    std::vector<std::string> written;
    for (const SettingAssignment& a : *assignments) {
        const ProfileKey& key = ProfileKeys().at(static_cast<size_t>(a.key));
        Check(a.value >= key.min && a.value <= key.max);
        written.push_back(std::string(key.name) + "=" + std::to_string(a.value));
    }
    const auto again = ParseAssignments(written, &error);
    Check(again && again->size() == assignments->size());
    for (size_t i = 0; i < again->size(); ++i)
        Check((*again)[i].key == (*assignments)[i].key &&
              (*again)[i].value == (*assignments)[i].value);
    ApplyAssignments(*assignments);
    (void)CheckProfile(ModelProfileValues());
    return 0;
}
