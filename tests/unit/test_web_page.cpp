#include "core/model/web_page.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(WebPage, TheConfiguredAddressElseTheHelpPageOfTheDataFolderInUse)
{
    // Two trees: an installation (bin/ and share/tz608/) and a portable copy, each with its page;
    // a third installation whose page is missing, and one with a folder in the page's place.
    TempDir dir;
    for (const char* folder : {"inst/bin", "inst/share/tz608", "bare/bin", "bare/share/tz608",
                               "portable", "odd/bin", "odd/share/tz608/help.html"})
        fs::create_directories(dir.Path() / folder);
    WriteWholeFile(dir.File("inst/share/tz608/help.html"), "<html></html>");
    WriteWholeFile(dir.File("portable/help.html"), "<html></html>");
    const std::string base = dir.Path().string();

    struct Case {
        const char* configured;
        const char* exe;
        bool portable;
        const char* url;  // after "file://" + base, or the whole address when it starts with h
        const char* path; // after base; "" for none
    };
    const Case cases[] = {
        // A packager's address wins, whatever the data folder holds.
        {"https://maker.example/tz608", "/inst/bin/tz608", false, "https://maker.example/tz608",
         ""},
        {"https://maker.example/tz608", "/portable/tz608", true, "https://maker.example/tz608", ""},
        // Installed: the page in share/tz608 beside bin/.
        {"", "/inst/bin/tz608", false, "/inst/share/tz608/help.html",
         "/inst/share/tz608/help.html"},
        // Portable or build tree: the page beside the executable.
        {"", "/portable/tz608", true, "/portable/help.html", "/portable/help.html"},
        // Missing: nothing to open, and the place looked at is named.
        {"", "/bare/bin/tz608", false, nullptr, "/bare/share/tz608/help.html"},
        {"", "/odd/bin/tz608", false, nullptr, "/odd/share/tz608/help.html"},
        // A portable run does not borrow an installation's page.
        {"", "/inst/bin/tz608", true, nullptr, "/inst/bin/help.html"},
    };
    for (const Case& c : cases) {
        const WebPage page = FindWebPage(c.configured, base + c.exe, c.portable);
        const std::string url = c.url == nullptr  ? ""
                                : c.url[0] == 'h' ? c.url
                                                  : "file://" + base + c.url;
        EXPECT_EQ(page.url, url) << c.exe << " portable " << c.portable;
        EXPECT_EQ(page.path, c.path[0] ? base + c.path : "") << c.exe << " portable " << c.portable;
    }
}

TEST(WebPage, FileUrlsEscapeWhatAPathMayHoldAndAnAddressMayNot)
{
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/usr/share/tz608/help.html", "file:///usr/share/tz608/help.html"},
        {"/home/u/My Mouse/help.html", "file:///home/u/My%20Mouse/help.html"},
        {"/a#b/c?d/100%/help.html", "file:///a%23b/c%3Fd/100%25/help.html"},
        {"/home/u/鼠标/help.html", "file:///home/u/%E9%BC%A0%E6%A0%87/help.html"},
        {"/x-y_z.~/help.html", "file:///x-y_z.~/help.html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}
