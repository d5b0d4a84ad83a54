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

std::string Reason(const FileStatus& status, bool english)
{
    if (status.error == EFBIG && status.limit > 0)
        return english ? "the file is larger than " + SizeText(status.limit)
                       : "文件超过 " + SizeText(status.limit);
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in buffer.
    return strerror_r(status.error, buffer, sizeof buffer);
}

} // namespace

FileStatus FileStatus::Failed(FileAction action, std::string path, int error, size_t limit)
{
    return FileStatus{action, std::move(path), error == 0 ? EIO : error, limit};
}

std::string FileStatusMessage(const FileStatus& status, bool english)
{
    if (status.error == 0)
        return {};
    const bool save = status.action == FileAction::Save;
    if (english)
        return std::string(save ? "Could not save \"" : "Could not read \"") + status.path +
               "\": " + Reason(status, true);
    return std::string(save ? "无法保存文件“" : "无法读取文件“") + status.path + "”：" +
           Reason(status, false);
}

void ReportFileFailure(const FileStatus& status)
{
    if (status.error == 0)
        return;
    const std::string line = "tz608: " + FileStatusMessage(status, true) + "\n";
    // One write per line keeps it apart from the lines of other threads.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}
