// The texts the user reads, by message id and language, with their arguments in place.
#include "core/platform/diag/status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(StatusText, EachMessageReadsAsTheUserSeesIt)
{
    // A default Status means success and has an empty text. Some messages read the same in both
    // languages. Arguments such as paths and system error texts are inserted untranslated, so "Is
    // a directory" stays English inside the Chinese sentence. The size limit is an argument when
    // saving but part of the fixed text when importing.
    const struct {
        Status status;
        const char* english;
        const char* chinese;
    } cases[] = {
        {{}, "", ""},
        {{MessageId::ConfigFileMissing}, "找不到配置文件", "找不到配置文件"},
        {{MessageId::LayoutValueBad}, "加载ini错误！", "加载ini错误！"},
        {{MessageId::PlugInMouse}, "Please plug-in【TZ-608】USB Mouse", "请插入【TZ-608】USB鼠标"},
        {{MessageId::MouseBusy, {"/dev/hidraw3"}},
         "The 【TZ-608】USB Mouse (/dev/hidraw3) is already driven by another running TZ-608 "
         "driver.\nOnly one driver may drive the mouse at a time: close the other one first.",
         "【TZ-608】USB鼠标（/dev/hidraw3）已由另一个正在运行的驱动程序控制。\n同一时间只能有一"
         "个驱动程序控制鼠标：请先关闭另一个驱动程序。"},
        {{MessageId::MouseDenied, {"/dev/hidraw3", "STEPS"}},
         "The 【TZ-608】USB Mouse was found (/dev/hidraw3), but this user may not open it.\n"
         "Install the udev rule 60-tz608.rules to grant access:\nSTEPS\nor plug the mouse in "
         "again after copying the rule.",
         "已找到【TZ-608】USB鼠标（/dev/hidraw3），但当前用户无权打开它。\n请安装 udev 规则 "
         "60-tz608.rules 以授予访问权限：\nSTEPS\n复制规则后也可以重新插拔鼠标。"},
        {{MessageId::ReadFailed, {"/a/b.ini", "Is a directory"}},
         "Could not read \"/a/b.ini\": Is a directory",
         "无法读取文件“/a/b.ini”：Is a directory"},
        {{MessageId::SaveTooLarge, {"/a/b.ini", "1 MiB"}},
         "Could not save \"/a/b.ini\": the file is larger than 1 MiB",
         "无法保存文件“/a/b.ini”：文件超过 1 MiB"},
        {{MessageId::ImportNotAFile, {"/tmp"}},
         "\"/tmp\" is not a file. The settings were not changed.",
         "“/tmp”不是文件，设置未更改。"},
        {{MessageId::ImportTooLarge, {"p.ini"}},
         "\"p.ini\" is too large for a profile file (more than 1 MiB). The settings were not "
         "changed.",
         "“p.ini”太大，不是配置文件（超过 1 MiB），设置未更改。"},
        {{MessageId::ImportUnreadable, {"p.ini"}},
         "\"p.ini\" cannot be read. The settings were not changed.",
         "无法读取“p.ini”，设置未更改。"},
        {{MessageId::ImportNoProfile, {"p.ini", "Config7"}},
         "\"p.ini\" holds no profile ([Config7] section). The settings were not changed.",
         "“p.ini”中没有配置（缺少 [Config7] 节），设置未更改。"},
        {{MessageId::MacroOverflow}, "Overflow!!!", "Overflow!!!"},
        {{MessageId::AutostartFailed,
          {"/h/.config/autostart/tz608.desktop", "Read-only file system"}},
         "The start at login could not be changed (/h/.config/autostart/tz608.desktop): "
         "Read-only file system",
         "无法更改登录时启动（/h/.config/autostart/tz608.desktop）：Read-only file system"},
        {{MessageId::WebPageFailed, {"https://example.com/tz608"}},
         "Could not open https://example.com/tz608.",
         "无法打开 https://example.com/tz608。"},
    };
    for (const auto& c : cases) {
        // The English text names the failing row; it is empty for the success row.
        SCOPED_TRACE(c.english);
        EXPECT_EQ(StatusText(c.status, true), c.english);
        EXPECT_EQ(StatusText(c.status, false), c.chinese);
    }
}

// Placeholders are looked for in the message only, not in text already inserted. Filling in %1 and
// then searching the result for %2 would put the second argument inside the file name as well.
TEST(StatusText, ArgumentsAreTakenAsTheyStand)
{
    // A file name may hold what looks like a placeholder; a missing argument reads as nothing.
    EXPECT_EQ(StatusText({MessageId::ReadFailed, {"/x/%2%1%", "%1"}}, true),
              "Could not read \"/x/%2%1%\": %1");
    // The fixed text around the absent second argument stays, including the colon and the blank at
    // the end.
    EXPECT_EQ(StatusText({MessageId::ReadFailed, {"/x"}}, true), "Could not read \"/x\": ");
    EXPECT_EQ(StatusText({MessageId::ReadFailed}, false), "无法读取文件“”：");
}

TEST(Tell, SaysEachFailureInOrderAndStopsWhenTheApplicationEnded)
{
    // The empty Status in the middle is a success and must be passed over without a call.
    const std::vector<Status> statuses = {
        {MessageId::LayoutValueBad}, {}, {MessageId::ConfigFileMissing}, {MessageId::PlugInMouse}};
    const struct {
        int endAfter; // the application ends while this message (1-based) is up; 0: never
        std::vector<MessageId> told;
        // What Tell returns: false once the user callback has reported the end of the application.
        bool goOn;
    } cases[] = {
        {0,
         {MessageId::LayoutValueBad, MessageId::ConfigFileMissing, MessageId::PlugInMouse},
         true},
        {1, {MessageId::LayoutValueBad}, false},
        {2, {MessageId::LayoutValueBad, MessageId::ConfigFileMissing}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endAfter);
        std::vector<MessageId> told;
        // The message is recorded before the comparison, so the one during which the application
        // ends still counts as told. With endAfter 2 the first message returns true, the success
        // is skipped, the second returns false and the third is not shown. With 0 the comparison
        // never matches, since the count is at least 1 by then.
        const TellUser tell = [&](const Status& status) {
            told.push_back(status.id);
            return static_cast<int>(told.size()) != c.endAfter;
        };
        EXPECT_EQ(Tell(tell, statuses), c.goOn);
        EXPECT_EQ(told, c.told);
    }
    int calls = 0;
    // The callback would return false, so a true result together with a count of 0 shows that it
    // was not called for a single successful Status.
    EXPECT_TRUE(Tell([&](const Status&) { return ++calls, false; }, Status{}));
    EXPECT_EQ(calls, 0) << "success is not told";
}
