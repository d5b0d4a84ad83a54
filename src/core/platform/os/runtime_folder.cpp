/*
 * Picks a per-user path from the environment, or one kept apart by the user id.
 */
#include "core/platform/os/runtime_folder.h"

#include <cstdlib>
#include <unistd.h>

std::string RuntimeFolderPath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return std::string(runtime) + "/" + name;
    return "/tmp/" + name + "-" + std::to_string(getuid());
}
