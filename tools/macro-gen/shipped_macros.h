// The macro files that ship beside the application: the preset macros, the default user macros
// of each language, and the user macro files a fresh installation starts with.
#pragma once

#include "core/model/macro_model.h"

#include <string>
#include <vector>

struct ShippedMacroFile {
    std::string path; // relative to the data folder
    std::vector<MacroRecord> records;
};

std::vector<ShippedMacroFile> ShippedMacroFiles();
