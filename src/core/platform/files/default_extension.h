// The file a save dialog's chosen name stands for: a dialog with a default extension adds it to a
// name without one, and a dialog of the desktop may hand the name back without it.
#pragma once

#include <string>
#include <string_view>

// `path` with "." + `extension` appended when its file name has no extension of its own.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);
