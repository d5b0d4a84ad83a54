// The command-line tool works on the same files as the window utility: the application folder
// beside the executables for a portable or build-tree run, otherwise $XDG_CONFIG_HOME/tz608,
// filled from the installed data the way the utility's first start fills it.
#pragma once

#include <string>

// This executable's path.
std::string ExecutablePath();

// Sets g_exeDir, g_configPath, g_skinDir, g_englishUi and g_macroFilePath. False (after a
// message on standard error) when the user folder could not be filled, or when there is no home
// folder to keep it in.
bool SetUpApplicationFolder();
