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

// Writes one line to standard error under the program's own name ("tz608: ...", "tz608ctl:
// ...").
void ReportLine(const std::string& text);

// Writes the English message of a failure to standard error (where TZ608_TRACE output goes), as
// ReportLine does.
void ReportFileFailure(const FileStatus& status);
// The same for a file that is not there at all; `what` says what kind of file ("macro file").
void ReportFileMissing(const std::string& what, const std::string& path);

// Turns the lines of those two off (and on again). tz608ctl prints what its commands return,
// once each, and turns them off while it does; the window keeps them for the terminal it was
// started from.
void SetFileReportLines(bool on);
