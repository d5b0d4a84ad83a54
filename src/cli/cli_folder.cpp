/*
 * Finds the running executable, derives the application folder from it and sets the file paths
 * that the commands use.
 */
#include "cli/cli_folder.h"

#include "cli/status_line.h"

#include "core/config/profile_store.h"
#include "core/macro/macro_file.h"
#include "core/model/app_folder.h"
#include "core/model/settings_model.h"

#include <climits>
#include <cstdio>
#include <unistd.h>

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool SetUpApplicationFolder()
{
    switch (SetUpAppFolder(ExecutablePath())) {
    case AppFolderSetup::Ready:
        break;
    case AppFolderSetup::FillFailed:
        std::fprintf(stderr, "tz608ctl: could not fill %s with the installed data\n",
                     g_exeDir.c_str());
        // Filling failed, but the folder is known, so the paths are still set before returning
        // false.
        SetApplicationFilePaths();
        return false;
    case AppFolderSetup::NoHome:
        PrintStatus(Status(MessageId::NoHomeFolder), g_englishUi == 1);
        return false;
    }
    SetApplicationFilePaths();
    return true;
}
