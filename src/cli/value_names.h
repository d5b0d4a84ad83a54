// The names of setting values for tz608ctl (core/skin/setting_names.h), read on first use: the
// layout files of the interface language and of English, and the user macros of the interface
// language. Files that cannot be read say so on standard error and give no names.
#pragma once

#include "core/config/profile_keys.h"
#include "core/skin/setting_names.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The interface language's names, as the window shows them.
const LayoutNames& InterfaceNames();

// The name of `value` of the key in the interface language, for `show --json`: empty when it has
// none, or when `set` would not read the name back as this very value.
std::string ValueName(const ProfileKey& key, int32_t value);

// The names `set` takes for the key (those that name one value only), each once: the interface
// language's first, in value order; none for a key without names.
std::vector<std::string> AcceptedValueNames(const ProfileKey& key);

// The ValueNameReader of `set`: the value `text` names for the key in the interface language or in
// English. A name that is unknown or names several values is refused in one line that lists the
// accepted names. Nothing for a key without names, leaving *error empty.
std::optional<int32_t> ValueByName(const ProfileKey& key, std::string_view text,
                                   std::string* error);
