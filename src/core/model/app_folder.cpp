#include "core/model/app_folder.h"

#include "core/model/settings_model.h"
#include "core/model/web_page.h"
#include "core/platform/files/atomic_file.h"
#include "core/platform/ini/profile_file.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Copies one file in through an atomic replacement, so a crash never leaves a half-copied file
// that a later start would take for the user's own. A config.ini gets its interface language
// (verSel) before it takes its place. The copy is the user's to edit: mode 0644 less the umask
// would do, but an installed read-only source must not make it read-only.
bool CopyInFile(const fs::path& from, const fs::path& to, const char* verSel)
{
    FileBytes file = ReadFileBytes(from.string(), MACRO_FILE_MAX_BYTES);
    if (file.error != 0 || !file.exists)
        return false;
    if (verSel) {
        ProfileDocument document = ProfileDocument::Parse(std::move(file.bytes));
        if (!document.Set("Init", "VER_SEL", verSel))
            return false;
        file.bytes = document.Serialize();
    }
    return ReplaceFile(to.string(), file.bytes);
}

bool LinkInFolder(const fs::path& target, const fs::path& link)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status)) {
        // A link left pointing at a former installation is renewed; anything else is the user's.
        if (!fs::is_symlink(status) || fs::exists(link, error))
            return true;
        fs::remove(link, error);
    }
    fs::create_directory_symlink(target, link, error);
    return !error;
}

} // namespace

AppFolderEnvironment AppFolderEnvironment::FromProcess()
{
    AppFolderEnvironment env;
    env.xdgConfigHome = Env("XDG_CONFIG_HOME");
    env.xdgCacheHome = Env("XDG_CACHE_HOME");
    env.home = Env("HOME");
    if (env.home.empty()) {
        if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
            env.home = account->pw_dir;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        env.uiLocale = Env(name);
        if (!env.uiLocale.empty())
            break;
    }
    return env;
}

namespace {

// A base folder of the XDG base directory rules: the variable's value, or home + fallback when it
// is unset or relative (the rules ignore a relative one); without a trailing '/'.
std::string XdgBaseFolder(const std::string& variable, const AppFolderEnvironment& env,
                          const char* fallback)
{
    std::string base = variable;
    if (base.empty() || base.front() != '/')
        base = env.home.empty() ? std::string() : env.home + fallback;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

std::string UserConfigHome(const AppFolderEnvironment& env)
{
    return XdgBaseFolder(env.xdgConfigHome, env, "/.config");
}

std::string UserCacheHome(const AppFolderEnvironment& env)
{
    return XdgBaseFolder(env.xdgCacheHome, env, "/.cache");
}

AppFolder ResolveAppFolder(const std::string& exePath, const AppFolderEnvironment& env)
{
    const std::string exeDir = ParentFolder(exePath);
    std::error_code error;
    if (fs::is_regular_file(exeDir + "/config.ini", error))
        return {exeDir, true, false, exeDir};

    const std::string base = UserConfigHome(env);
    if (base.empty()) // no home to keep settings in: stay beside the executable
        return {exeDir, true, true, exeDir};
    const std::string cacheBase = UserCacheHome(env);
    return {base + "/tz608", false, false,
            cacheBase.empty() ? std::string() : cacheBase + "/tz608"};
}

std::string InstalledDataDir(const std::string& exePath)
{
    const fs::path data = fs::path(ParentFolder(exePath)) / ".." / "share" / "tz608";
    return data.lexically_normal().string();
}

bool IsChineseLocale(const std::string& localeName)
{
    if (localeName.size() < 2 || localeName.compare(0, 2, "zh") != 0)
        return false;
    return localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '.' ||
           localeName[2] == '@';
}

FillResult FillUserFolder(const std::string& folder, const std::string& installedDataDir,
                          const std::string& uiLocale)
{
    FillResult result;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        result.ok = false;
        return result;
    }
    if (!fs::is_directory(installedDataDir, error))
        return result;

    std::error_code listError;
    for (const fs::directory_entry& entry : fs::directory_iterator(installedDataDir, listError)) {
        const std::string name = entry.path().filename().string();
        if (name == HELP_PAGE_NAME)
            continue; // read where it is installed, so it follows upgrades
        const fs::path destination = fs::path(folder) / name;
        if (entry.is_directory(error)) {
            result.ok = LinkInFolder(entry.path(), destination) && result.ok;
            continue;
        }
        if (!entry.is_regular_file(error) || fs::exists(fs::symlink_status(destination, error)))
            continue;
        const bool isConfig = name == "config.ini";
        const char* verSel = !isConfig ? nullptr : IsChineseLocale(uiLocale) ? "0" : "1";
        const bool copied = CopyInFile(entry.path(), destination, verSel);
        result.ok = copied && result.ok;
        result.configCreated = result.configCreated || (copied && isConfig);
    }
    if (listError)
        result.ok = false;
    return result;
}

AppFolderSetup SetUpAppFolder(const std::string& exePath)
{
    const AppFolderEnvironment env = AppFolderEnvironment::FromProcess();
    const AppFolder folder = ResolveAppFolder(exePath, env);
    g_exeDir = folder.path;
    g_portableRun = folder.portable;
    g_cacheDir = folder.cacheDir;
    if (folder.noHome) {
        g_englishUi = IsChineseLocale(env.uiLocale) ? 0 : 1;
        return AppFolderSetup::NoHome;
    }
    if (!folder.portable && !FillUserFolder(g_exeDir, InstalledDataDir(exePath), env.uiLocale).ok)
        return AppFolderSetup::FillFailed;
    return AppFolderSetup::Ready;
}
