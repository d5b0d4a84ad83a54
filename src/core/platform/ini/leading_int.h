// Numbers in the INI files are read the way the C runtime reads them: optional leading white
// space, an optional sign, then decimal digits up to the first other character. A text without
// digits reads as 0, and a number beyond the 32-bit range stops at its limit.
#pragma once

#include <cstdint>
#include <string_view>

int32_t ParseLeadingInt(std::string_view text);
