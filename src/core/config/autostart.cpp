#include "core/config/autostart.h"

#include "core/model/app_folder.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/files/private_folder.h"
#include "core/platform/ini/text_codec.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        // A malformed byte decodes as U+FFFD on its own; the character itself takes three.
        if (NextUtf8(text, i) == 0xFFFD && i - start != 3)
            return false;
    }
    return true;
}

// text as a string value of a desktop entry: a backslash is written twice.
std::string DesktopStringValue(const std::string& text)
{
    std::string value;
    for (char c : text) {
        value += c;
        if (c == '\\')
            value += '\\';
    }
    return value;
}

// The entry's text; without TryExec it is the entry that versions before TryExec wrote.
std::string EntryText(const std::string& utilityPath, bool withTryExec)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=TZ-608 Mouse\n"
           "Comment=Keeps the TZ-608 mouse set up and serves its buttons\n" +
           (withTryExec ? "TryExec=" + DesktopStringValue(utilityPath) + "\n" : std::string()) +
           "Exec=" + DesktopExecLine(utilityPath) +
           "\n"
           "Icon=tz608\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

} // namespace

std::string AutostartEntryPath()
{
    const std::string config = UserConfigHome(AppFolderEnvironment::FromProcess());
    return config.empty() ? std::string() : config + "/autostart/tz608.desktop";
}

bool AutostartEntryExists()
{
    const std::string path = AutostartEntryPath();
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DesktopExecLine(const std::string& program)
{
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; '%' is always doubled.
    bool quote = false;
    std::string escaped;
    for (char c : program) {
        if (c == '%') {
            escaped += "%%";
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            escaped += '\\';
            quote = true;
        }
        if (c == ' ' || c == '\t' || c == '\'' || c == '>' || c == '<' || c == '~' || c == '|' ||
            c == '&' || c == ';' || c == '*' || c == '?' || c == '#' || c == '(' || c == ')')
            quote = true;
        escaped += c;
    }
    // The Exec value is itself a string value.
    return DesktopStringValue(quote ? "\"" + escaped + "\"" : escaped) + " --background";
}

std::string AutostartEntry(const std::string& utilityPath)
{
    return EntryText(utilityPath, true);
}

bool SetAutostart(bool on, const std::string& utilityPath)
{
    const std::string path = AutostartEntryPath();
    if (path.empty()) {
        errno = ENOENT; // no home folder to keep the entry in
        return false;
    }
    if (!on) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return false;
        return true;
    }
    // A line break in the path would end the Exec line and start a key of its own.
    for (char c : utilityPath)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            errno = EINVAL;
            return false;
        }
    // Desktop entries are UTF-8: desktops skip an entry that is not, so it would start nothing.
    if (!IsValidUtf8(utilityPath)) {
        errno = EILSEQ;
        return false;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string parent = folder.substr(0, folder.rfind('/'));
    // The configuration folder and its autostart folder may not exist on a fresh account. One
    // that is there is taken as the user set it up, which may be a link into their dotfiles.
    for (const std::string& dir : {parent, folder}) {
        struct stat info {};
        if (stat(dir.c_str(), &info) != 0 && !MakePrivateFolder(dir))
            return false;
    }
    return ReplaceFile(path, AutostartEntry(utilityPath), 0644);
}

bool RefreshAutostartEntry(const std::string& utilityPath)
{
    const std::string path = AutostartEntryPath();
    struct stat info {};
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return true; // no entry, or one the user made a link of
    const FileBytes entry = ReadFileBytes(path, INI_FILE_MAX_BYTES);
    if (entry.error != 0 || entry.bytes != EntryText(utilityPath, false))
        return true; // the current entry, another program's, or one the user edited
    return ReplaceFile(path, AutostartEntry(utilityPath), 0644);
}
