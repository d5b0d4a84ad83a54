// Switching the interface language at run time: the layouts, the texts drawn from them and the
// user macros of the other language, remembered in config.ini for the next start. Window
// thread only; the window follows with its title, menus and fonts.
#pragma once

#include "core/platform/diag/status.h"
#include "core/platform/files/file_status.h"
#include "core/skin/skin_layout.h"

#include <cstdint>
#include <string>

struct LanguageSwitchOutcome {
    // The language is the new one. False when a layout file of the new language is missing or
    // unreadable (the user was told; nothing changed).
    bool switched = false;
    // The utility ended while a message was up; the switch stopped there.
    bool ended = false;
    // Writing VER_SEL into config.ini.
    FileStatus saved;
};

// Makes englishUi (1 English, 0 Chinese) the interface language: the four layout files of the
// language are read before anything changes, a recording under way is stopped, the layouts are
// taken from what was read, the language's user macros are loaded, and VER_SEL is written last.
// Switching to the language shown loads it all again. What went wrong on the way (a layout file
// that cannot be read, bad layout values, a missing macro file) is told through `tell`, in
// order, before VER_SEL is written; when the utility ended while a message was up, the switch
// stops there.
LanguageSwitchOutcome SwitchLanguage(SkinLayouts& layouts, int32_t englishUi,
                                     const std::string& configPath, const TellUser& tell);
