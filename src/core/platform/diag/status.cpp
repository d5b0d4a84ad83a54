/*
 * Turns a status into the text a user reads and passes failures to a callback. The message table
 * is indexed directly by MessageId, and compile-time checks keep the two in step. StatusText picks
 * a row and a language, then Fill puts in the arguments. The Tell overloads build no text: they
 * hand the status itself to the callback and pass its answer on, which decides whether a sequence
 * continues.
 */
#include "core/platform/diag/status.h"

#include <array>

namespace {

// One row of the table. The placeholders in both languages draw on the same argument list, so %1
// must mean the same thing in each, though a translation may place them in another order.
struct MessageText {
    MessageId id;
    const char* english;
    const char* chinese;
};

// Every message the user can be shown, in the order of MessageId.
constexpr std::array MESSAGES = {
    MessageText{MessageId::None, "", ""},
    MessageText{MessageId::ConfigFileMissing, "找不到配置文件", "找不到配置文件"},
    MessageText{MessageId::LayoutValueBad, "加载ini错误！", "加载ini错误！"},
    MessageText{MessageId::PlugInMouse, "Please plug-in【TZ-608】USB Mouse",
                "请插入【TZ-608】USB鼠标"},
    MessageText{MessageId::MouseBusy,
                "The 【TZ-608】USB Mouse (%1) is already driven by another running TZ-608 "
                "driver.\nOnly one driver may drive the mouse at a time: close the other one "
                "first.",
                "【TZ-608】USB鼠标（%1）已由另一个正在运行的驱动程序控制。\n同一时间只能有一个驱动"
                "程序控制鼠标：请先关闭另一个驱动程序。"},
    MessageText{MessageId::MouseDenied,
                "The 【TZ-608】USB Mouse was found (%1), but this user may not open it.\nInstall "
                "the udev rule 60-tz608.rules to grant access:\n%2\nor plug the mouse in again "
                "after copying the rule.",
                "已找到【TZ-608】USB鼠标（%1），但当前用户无权打开它。\n请安装 udev 规则 "
                "60-tz608.rules 以授予访问权限：\n%2\n复制规则后也可以重新插拔鼠标。"},
    MessageText{MessageId::ReadFailed, "Could not read \"%1\": %2", "无法读取文件“%1”：%2"},
    MessageText{MessageId::SaveFailed, "Could not save \"%1\": %2", "无法保存文件“%1”：%2"},
    MessageText{MessageId::ReadTooLarge, "Could not read \"%1\": the file is larger than %2",
                "无法读取文件“%1”：文件超过 %2"},
    MessageText{MessageId::SaveTooLarge, "Could not save \"%1\": the file is larger than %2",
                "无法保存文件“%1”：文件超过 %2"},
    MessageText{MessageId::ImportNotAFile, "\"%1\" is not a file. The settings were not changed.",
                "“%1”不是文件，设置未更改。"},
    MessageText{MessageId::ImportTooLarge,
                "\"%1\" is too large for a profile file (more than 1 MiB). The settings were not "
                "changed.",
                "“%1”太大，不是配置文件（超过 1 MiB），设置未更改。"},
    MessageText{MessageId::ImportUnreadable,
                "\"%1\" cannot be read. The settings were not changed.",
                "无法读取“%1”，设置未更改。"},
    MessageText{MessageId::ImportNoProfile,
                "\"%1\" holds no profile ([%2] section). The settings were not changed.",
                "“%1”中没有配置（缺少 [%2] 节），设置未更改。"},
    MessageText{MessageId::MacroOverflow, "Overflow!!!", "Overflow!!!"},
    MessageText{MessageId::AutostartFailed, "The start at login could not be changed (%1): %2",
                "无法更改登录时启动（%1）：%2"},
    MessageText{MessageId::WebPageFailed, "Could not open %1.", "无法打开 %1。"},
    MessageText{MessageId::NoHomeFolder,
                "There is no home folder (HOME is not set, and the account names none): the "
                "settings have nowhere to live.",
                "没有主文件夹（未设置 HOME，账户也未指定）：设置无处保存。"},
    MessageText{MessageId::SaveLocked,
                "Could not save \"%1\": another program kept it locked. Try again.",
                "无法保存文件“%1”：另一个程序一直锁定该文件，请重试。"},
    MessageText{MessageId::ProfileOutOfRange, "%1=%2 is outside %3", "%1=%2 超出范围 %3"},
    MessageText{MessageId::ProfileNoLeftClick,
                "no button would keep the left click (function 1 on one of K0..K6)",
                "没有按键保留左键功能（K0..K6 中须有一个为功能 1）"},
    MessageText{MessageId::ProfileNoDpiLevel, "no DPI level would be on (DPI_SET_EN0..3)",
                "没有启用任何 DPI 档位（DPI_SET_EN0..3）"},
    MessageText{MessageId::ProfileDpiLevelOff, "the current DPI level (DPI_LEVEL=%1) would be off",
                "当前 DPI 档位（DPI_LEVEL=%1）未启用"},
    MessageText{MessageId::ProfileReplaced,
                "[%2] of \"%1\" would leave the mouse without a left click or without a DPI "
                "level: the built-in profile stands in for it",
                "“%1”中的 [%2] 会使鼠标没有左键或没有 DPI 档位：改用内置配置"},
    MessageText{MessageId::ImportOutOfRange,
                "\"%1\" holds %2=%3, outside %4. The settings were not changed.",
                "“%1”中的 %2=%3 超出范围 %4，设置未更改。"},
    MessageText{MessageId::ImportNoLeftClick,
                "The profile in \"%1\" has no button with the left click. The settings were not "
                "changed.",
                "“%1”中的配置没有按键保留左键功能，设置未更改。"},
    MessageText{MessageId::ImportNoDpiLevel,
                "The profile in \"%1\" has no DPI level switched on. The settings were not "
                "changed.",
                "“%1”中的配置没有启用任何 DPI 档位，设置未更改。"},
    MessageText{MessageId::ImportDpiLevelOff,
                "The profile in \"%1\" uses DPI level %2, which it switches off. The settings "
                "were not changed.",
                "“%1”中的配置使用的 DPI 档位 %2 未启用，设置未更改。"},
    MessageText{MessageId::MacroImportNotAFile,
                "\"%1\" is not a file. The macros were not changed.", "“%1”不是文件，宏未更改。"},
    MessageText{MessageId::MacroImportTooLarge,
                "\"%1\" is too large for a macro file (more than 4 MiB). The macros were not "
                "changed.",
                "“%1”太大，不是宏文件（超过 4 MiB），宏未更改。"},
    MessageText{MessageId::MacroImportUnreadable,
                "\"%1\" cannot be read: %2. The macros were not changed.",
                "无法读取“%1”：%2。宏未更改。"},
    MessageText{MessageId::MacroImportNotMacros,
                "\"%1\" is not a macro file. The macros were not changed.",
                "“%1”不是宏文件，宏未更改。"},
    MessageText{MessageId::AppliedNotSaved,
                "profile %1 was sent to the mouse, but it could not be saved: %2",
                "配置 %1 已发送到鼠标，但无法保存：%2"},
};

// Holds when each row's id equals its position. That also rules out duplicates and gaps, since a
// repeated or skipped id shifts away from its index.
constexpr bool InIdOrder()
{
    for (size_t i = 0; i < MESSAGES.size(); ++i)
        if (static_cast<size_t>(MESSAGES[i].id) != i)
            return false;
    return true;
}
// StatusText relies on this: it uses the id as the index and does not compare the row's own id at
// run time.
static_assert(InIdOrder(), "MESSAGES lists every MessageId once, in order");
// The order check alone would accept a table cut short at its end, as the remaining rows still
// match their indexes. The enumerator named here must be the last one, so an id added after it
// takes its place here, together with a new row.
static_assert(static_cast<size_t>(MessageId::AppliedNotSaved) + 1 == MESSAGES.size(),
              "MESSAGES ends with the last MessageId");

// Replaces %1..%9 in one pass, so that an argument holding "%1" stays as it is.
std::string Fill(const char* text, const std::vector<std::string>& args)
{
    std::string filled;
    // Walks the template only and never rescans what was appended. The text must end in a null
    // character, which also makes looking at c[1] valid when a '%' comes last.
    for (const char* c = text; *c != '\0'; ++c) {
        // Just one digit is read, so "%12" is argument 1 followed by a literal "2". A '%' before
        // anything but 1 to 9 is copied as it stands.
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
            // Placeholders count from 1 and the vector from 0: "%2" gives '2' - '1' = 1, the
            // second argument.
            const size_t index = static_cast<size_t>(c[1] - '1');
            if (index < args.size())
                filled += args[index];
            // Steps over the digit, and the loop's own increment then passes the '%' position.
            // This happens for a missing argument too, so no stray digit is left in the text.
            ++c;
            continue;
        }
        filled += *c;
    }
    return filled;
}

} // namespace

std::string StatusText(const Status& status, bool english)
{
    const size_t index = static_cast<size_t>(status.id);
    // An enum can hold a value outside its enumerators through a cast. A negative one becomes a
    // huge size_t and is caught here as well.
    if (index >= MESSAGES.size())
        return {};
    // Success needs no case of its own: None is row 0, whose texts are both empty.
    const MessageText& message = MESSAGES[index];
    return Fill(english ? message.english : message.chinese, status.args);
}

bool Tell(const TellUser& tell, const Status& status)
{
    // The short circuit keeps success from reaching the callback, so an empty callback does no
    // harm then. With a failure it must be set, because calling an empty std::function throws.
    return status || tell(status);
}

bool Tell(const TellUser& tell, const std::vector<Status>& statuses)
{
    // Successes in the list are passed over silently. For None, ReadFailed, SaveFailed, a callback
    // that answers false to ReadFailed ends the loop, and SaveFailed is never told. An empty list
    // gives true.
    for (const Status& status : statuses)
        if (!Tell(tell, status))
            return false;
    return true;
}
