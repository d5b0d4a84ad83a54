// What became of an operation, for the user: success, or a message by its id with the arguments
// its text names. Core code returns a status and shows nothing itself; the window shows the text
// in a message box (on its own thread), tz608ctl as a line on standard error. StatusText holds
// every message's text, in English and Chinese.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class MessageId {
    None,              // success: nothing to say
    ConfigFileMissing, // a layout or macro file is not there
    LayoutValueBad,    // a layout value with more than six commas
    PlugInMouse,       // no mouse at start-up
    MouseBusy,         // %1 the mouse's node, which another running driver holds
    MouseDenied,       // %1 the mouse's node, %2 the steps that install the udev rule
    ReadFailed,        // %1 the file, %2 the reason
    SaveFailed,        // %1 the file, %2 the reason
    ReadTooLarge,      // %1 the file, %2 the size limit ("4 MiB")
    SaveTooLarge,      // %1 the file, %2 the size limit
    ImportNotAFile,    // %1 the file chosen for an import
    ImportTooLarge,    // %1 the file
    ImportUnreadable,  // %1 the file
    ImportNoProfile,   // %1 the file, %2 the name of the section it lacks
    MacroOverflow,     // a macro has no room for another event
    AutostartFailed,   // %1 the login entry, %2 the reason
    WebPageFailed,     // %1 the web page's address or file, which the desktop could not open
    NoHomeFolder,      // no home folder to keep the settings in
    SaveLocked,        // %1 the file, whose lock another process held too long
    ProfileOutOfRange, // %1 the key, %2 its value, %3 the range ("0..300")
    ProfileNoLeftClick,
    ProfileNoDpiLevel,
    ProfileDpiLevelOff,    // %1 the current DPI level (DPI_LEVEL)
    ProfileReplaced,       // %1 the file, %2 the section that would leave the mouse unusable
    ImportOutOfRange,      // %1 the file, %2 the key, %3 its value, %4 the range
    ImportNoLeftClick,     // %1 the file
    ImportNoDpiLevel,      // %1 the file
    ImportDpiLevelOff,     // %1 the file, %2 the current DPI level in it
    MacroImportNotAFile,   // %1 the file chosen for a macro import
    MacroImportTooLarge,   // %1 the file
    MacroImportUnreadable, // %1 the file, %2 the reason
    MacroImportNotMacros,  // %1 the file
    AppliedNotSaved,       // %1 the profile number, %2 why it could not be saved
};

struct Status {
    Status() = default;
    Status(MessageId messageId, std::vector<std::string> arguments = {})
        : id(messageId), args(std::move(arguments))
    {
    }

    MessageId id = MessageId::None;
    std::vector<std::string> args;

    // True for success.
    explicit operator bool() const { return id == MessageId::None; }
};

// The message in English or Chinese with each %1..%9 replaced by that argument (a missing one by
// nothing); the arguments themselves are taken as they stand. Empty for success.
std::string StatusText(const Status& status, bool english);

// Shows a status to the user and answers whether the caller may go on: false when the application
// ended while the message was up. Sequences that must stop there (reset, language switch) take
// one from the window.
using TellUser = std::function<bool(const Status&)>;

// Tells `status` unless it is success; true when the caller may go on.
bool Tell(const TellUser& tell, const Status& status);
// Tells each status that is not success, in order, and stops at the first after which the
// application ended; true when the caller may go on.
bool Tell(const TellUser& tell, const std::vector<Status>& statuses);
