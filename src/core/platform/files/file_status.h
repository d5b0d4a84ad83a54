// What became of reading or saving a file, for the message the user sees and the line on
// standard error.
#pragma once

#include "core/platform/diag/status.h"

#include <cstddef>
#include <string>

enum class FileAction { Read, Save };

struct FileStatus {
    FileAction action = FileAction::Read;
    std::string path;
    int error = 0;    // the errno value of the failure; 0 when it worked
    size_t limit = 0; // with EFBIG: the size limit the file is over

    // True when the file was read or saved.
    explicit operator bool() const { return error == 0; }

    static FileStatus Failed(FileAction action, std::string path, int error, size_t limit = 0);
};

// The status the user is shown for it: success, or the failed read or save naming the file and
// the reason.
Status ToStatus(const FileStatus& status);

// Writes the English message of a failure to standard error (where TZ608_TRACE output goes).
void ReportFileFailure(const FileStatus& status);
