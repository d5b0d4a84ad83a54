// The KEY=VALUE arguments of `tz608ctl set` on arbitrary text, one argument per line: an accepted
// list names each key once with a value inside its range, and reads back the same when written
// out again; the settings it makes never crash the profile checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/config/profile_check.h"
#include "core/config/profile_keys.h"
#include "core/config/setting_assignment.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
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

    std::string error;
    const auto assignments = ParseAssignments(arguments, &error);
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
