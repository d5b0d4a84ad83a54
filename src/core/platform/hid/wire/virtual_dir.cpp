/*
 * Picks the folder for virtual mice; an environment variable set to nothing counts as unset.
 */
#include "core/platform/hid/wire/virtual_dir.h"

#include "core/platform/os/runtime_folder.h"

#include <cstdlib>

std::string HidVirtualDir()
{
    if (const char* dir = std::getenv("TZ608_VIRTUAL_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return RuntimeFolderPath("tz608-virtual");
}
