// The current profile: choosing another one, and Cancel's way back to the one last applied.
#pragma once

#include "core/platform/diag/status.h"

#include <cstdint>
#include <string>

// Cancel: the settings go back to those last applied (profile 6 of config.ini), keeping the
// current DPI level, which is written into that profile first. A kept level that the applied
// profile has switched off moves on to the next level that is on. The answer is LoadProfile's.
Status CancelToApplied(const std::string& configPath);

// A profile button: profile n (1..5) becomes current and replaces the settings in memory; the
// mouse and CurConfig follow only on apply. The answer is LoadProfile's.
Status SelectProfile(const std::string& configPath, int32_t profile);
