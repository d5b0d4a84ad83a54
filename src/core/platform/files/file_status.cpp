#include "core/platform/files/file_status.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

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
    return FileStatus{action, std::move(path), error == 0 ? EIO : error, limit};
}

Status ToStatus(const FileStatus& status)
{
    if (status.error == 0)
        return {};
    const bool save = status.action == FileAction::Save;
    if (status.error == EFBIG && status.limit > 0)
        return {save ? MessageId::SaveTooLarge : MessageId::ReadTooLarge,
                {status.path, SizeText(status.limit)}};
    return {save ? MessageId::SaveFailed : MessageId::ReadFailed,
            {status.path, ErrorText(status.error)}};
}

void ReportFileFailure(const FileStatus& status)
{
    if (status.error == 0)
        return;
    const std::string line = "tz608: " + StatusText(ToStatus(status), true) + "\n";
    // One write per line keeps it apart from the lines of other threads.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}
