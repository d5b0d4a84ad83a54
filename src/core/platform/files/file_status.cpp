/*
 * Turns the outcome of a file read or save into a message for the user and, unless switched off, a
 * line on standard error. A FileStatus carries the errno, ToStatus picks the message and its
 * arguments from it, and ReportFileFailure sends the text of that same message through ReportLine.
 * The switch is one atomic flag for the whole process; the two file reports consult it, ReportLine
 * itself does not.
 */
#include "core/platform/files/file_status.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

std::atomic<bool> g_reportLines{true};

// A unit is used only when it divides the size exactly, so nothing is rounded: 2097152 gives "2
// MiB", 1536 gives "1536 bytes".
std::string SizeText(size_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// strerror_r's text; the GNU version returns it, and it need not be in buffer.
std::string ErrorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace

FileStatus FileStatus::Failed(FileAction action, std::string path, int error, size_t limit)
{
    // An errno of 0 would read as success, so it becomes EIO.
    return FileStatus{action, std::move(path), error == 0 ? EIO : error, limit};
}

Status ToStatus(const FileStatus& status)
{
    if (status.error == 0)
        return {};
    const bool save = status.action == FileAction::Save;
    if (save && status.error == EWOULDBLOCK)
        return {MessageId::SaveLocked, {status.path}};
    // Without a limit to name, EFBIG gets the general message below.
    if (status.error == EFBIG && status.limit > 0)
        return {save ? MessageId::SaveTooLarge : MessageId::ReadTooLarge,
                {status.path, SizeText(status.limit)}};
    return {save ? MessageId::SaveFailed : MessageId::ReadFailed,
            {status.path, ErrorText(status.error)}};
}

void SetFileReportLines(bool on)
{
    g_reportLines = on;
}

void ReportLine(const std::string& text)
{
    const std::string line = std::string(program_invocation_short_name) + ": " + text + "\n";
    // One write per line keeps it apart from the lines of other threads.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

void ReportFileFailure(const FileStatus& status)
{
    if (status.error != 0 && g_reportLines)
        ReportLine(StatusText(ToStatus(status), true));
}

void ReportFileMissing(const std::string& what, const std::string& path)
{
    if (g_reportLines)
        ReportLine(what + " not found: " + path);
}
