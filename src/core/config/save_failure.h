// The message for a save the user asked for (save, apply) that could not be written.
#pragma once

#include <string>

std::string SaveFailedMessage(const std::string& path, bool english);
