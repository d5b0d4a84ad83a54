// The focus source of last resort: every running program's executable name.
#pragma once

#include "core/platform/desktop/focus_source.h"

#include <string>
#include <vector>

// The executable names of the processes under procDir (normally /proc), each once, sorted.
std::vector<std::string> RunningExecutables(const std::string& procDir = "/proc");

std::unique_ptr<FocusSource> OpenProcessFocus();
