// The page the main window's web-page item opens: the maker's web address when the build names
// one, otherwise the help page that ships with the data, so the item opens something real in a
// build-tree run, a portable copy and an installation alike, without a network.
#pragma once

#include <string>

// The help page's file name in the data folder: beside the executable in a build-tree or
// portable run, in share/tz608 when installed. It is the program's, not the user's, so it is not
// copied into the user's folder.
inline constexpr char HELP_PAGE_NAME[] = "help.html";

struct WebPage {
    std::string url;  // the address to open; empty when the help page is missing
    std::string path; // the help page looked for; empty when a web address is configured
};

// configuredUrl is the build's web address (empty when the packager set none); exePath is the
// running executable (absolute) and portable says whether its data lies beside it.
WebPage FindWebPage(const std::string& configuredUrl, const std::string& exePath, bool portable);

// A file:// URL for an absolute path, every byte outside the unreserved set and '/' written as
// %XX.
std::string FileUrl(const std::string& path);
