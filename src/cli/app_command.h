// tz608ctl app: the rules that make a profile follow the application in focus
// (app-profiles.ini). The running utility reads the file again at each change of focus, so an
// edit made here takes effect at the next one.
#pragma once

#include <string>
#include <vector>

// `app list [--json]`, `app add NAME N`, `app remove NAME`, `app default N|none`. Returns the
// exit status: 0 done, 1 the file could not be read or written, 2 wrong usage.
int AppCommand(const std::vector<std::string>& args);
