// `tz608ctl show`: a profile as text, with the names the window shows (from the skin's layout
// files, in the interface language) and the config.ini key of each setting for `set`.
#pragma once

#include <cstdint>
#include <string>

// Describes the settings in the model as profile `number`; `current` marks the current profile.
std::string ProfileText(int32_t number, bool current);

// The same as one JSON object for scripts: each key of `set` with its number, "names" with the name
// of each value that has one (see ValueName), and "profile" with the number and whether it is
// current. Ends with a newline.
std::string ProfileJson(int32_t number, bool current);
