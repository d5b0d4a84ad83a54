/*
 * Picks the address for the web-page item. A configured address wins unchanged; otherwise the help
 * page is looked up on disk and FileUrl turns its path into an address.
 */
#include "core/model/web_page.h"

#include "core/model/app_folder.h"

#include <sys/stat.h>

WebPage FindWebPage(const std::string& configuredUrl, const std::string& exePath, bool portable)
{
    if (!configuredUrl.empty())
        return {configuredUrl, {}};
    const std::string folder =
        portable ? exePath.substr(0, exePath.rfind('/')) : InstalledDataDir(exePath);
    WebPage page;
    page.path = folder + "/" + HELP_PAGE_NAME;
    struct stat info {};
    // Only a regular file gets an address; otherwise url stays empty while path still tells where
    // the page was expected.
    if (stat(page.path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        page.url = FileUrl(page.path);
    return page;
}

std::string FileUrl(const std::string& path)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // Plain char may be signed, and a byte from 0x80 up would then give a negative index into
        // HEX.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            url += c;
            continue;
        }
        url += '%';
        // High half first: a space, 0x20, becomes %20.
        url += HEX[byte >> 4];
        url += HEX[byte & 0x0F];
    }
    return url;
}
