// The default extension of a save dialog: added only to a file name without an extension.
#include "core/platform/files/default_extension.h"

#include <gtest/gtest.h>

#include <string>

// An extension already there is kept, in whatever case: "mouse.INI" and "mouse.txt" both stay as
// chosen. A dot in a directory name does not pass for one, so "/home/u.d/mouse" still gets its
// ".ini".
TEST(DefaultExtension, IsAppendedOnlyToANameWithoutExtension)
{
    struct Case {
        const char* chosen;
        const char* extension;
        const char* written;
    };
    const Case cases[] = {
        {"/home/u/mouse", "ini", "/home/u/mouse.ini"},
        {"/home/u/mouse.ini", "ini", "/home/u/mouse.ini"},
        {"/home/u/mouse.INI", "ini", "/home/u/mouse.INI"},
        {"/home/u/mouse.txt", "ini", "/home/u/mouse.txt"},
        {"/home/u.d/mouse", "ini", "/home/u.d/mouse.ini"},
        {"relative", "ini", "relative.ini"},
        {"/home/u/keys", "dat", "/home/u/keys.dat"},
        {"/home/u/keys.dat", "dat", "/home/u/keys.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.chosen, c.extension), c.written) << c.chosen;
}
