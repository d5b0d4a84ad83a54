/*
 * Checks how the skin's INI files become item rectangles, texts, function names and child control
 * rectangles, and how a point is tested against an item. The loading tests write small files
 * through SkinFolder, pass the result of a load to its Load method, and then look at the
 * SkinLayouts object and at the collected messages. Warning items, control rectangles and function
 * names land in globals instead. SkinFolder puts back only the skin folder and the language, so
 * those other globals carry over from one test to the next, and a test that depends on their
 * earlier content has to set it first.
 */
#include "core/skin/skin_layout.h"

#include "core/model/settings_model.h"
#include "status_texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Points g_skinDir at a temporary skin folder, chooses a language and collects what the loads
// it is given would tell the user; restores everything afterwards.
class SkinFolder {
public:
    // The old values are saved before the globals are overwritten. Both language folders are made
    // here because the tests write files straight into them.
    explicit SkinFolder(bool english)
    {
        m_oldSkinDir = g_skinDir;
        m_oldEnglish = g_englishUi;
        g_skinDir = m_dir.Path().string();
        g_englishUi = english ? 1 : 0;
        std::filesystem::create_directories(m_dir.Path() / "INI_EN");
        std::filesystem::create_directories(m_dir.Path() / "INI_CN");
    }
    // Runs also when a failed ASSERT leaves the test early. The globals are back before m_dir is
    // destroyed, since members go after this body.
    ~SkinFolder()
    {
        g_skinDir = m_oldSkinDir;
        g_englishUi = m_oldEnglish;
    }
    // The path is appended to the folder name as it is, so it has to begin with a slash.
    void Write(const std::string& relative, const std::string& text)
    {
        WriteWholeFile(g_skinDir + relative, text);
    }
    // Keeps the load's messages; whether it read its file.
    bool Load(const LayoutLoad& load)
    {
        const std::vector<std::string> texts = Texts(load.messages);
        messages.insert(messages.end(), texts.begin(), texts.end());
        return load.loaded;
    }

    // Grows over all loads of one test, so a single comparison at the end covers every one of
    // them.
    std::vector<std::string> messages;

private:
    TempDir m_dir;
    std::string m_oldSkinDir;
    int32_t m_oldEnglish;
};

// Gives only yes or no, so a caller that wants the numbers in a failure has to print them itself.
bool SameItem(const LayoutItem& a, const LayoutItem& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

TEST(SkinLayout, ValuesAreSplitIntoItemAndText)
{
    struct Case {
        int key;
        const char* value; // nullptr: the key is absent
        LayoutItem item;
        const char* text;
    };
    // Long enough to push the comma that closes the text out of the part of the value that is
    // read; the four numbers before it must still come through.
    const std::string longText(300, 'x');
    const std::string longValue = "n,1,2,3,4," + longText + ",";
    // A value is a name, x, y, width, height and text, each closed by a comma; the leading name is
    // not kept. A number is read as far as its digits go, so 3x gives 3 and abc gives 0, and one
    // beyond 32 bits stops at the nearest limit. In "b,5,6" the comma after 5 closes x, but
    // nothing closes the 6, so y is 0. Blanks around a text are kept.
    const std::vector<Case> cases = {
        {3, "apply,420,360,80,24,Apply,", {420, 360, 80, 24}, "Apply"},
        {5, "a,1,2,3,4,Text,x,y", {1, 2, 3, 4}, "Text"},  // seven commas: still read
        {6, "n, +12, -7 ,  3x,abc,", {12, -7, 3, 0}, ""}, // blanks, signs, trailing junk
        {7, "n,1,2,3,4, Save Profile ,", {1, 2, 3, 4}, " Save Profile "},
        {8, "n,1,2,3,4,保存配置,", {1, 2, 3, 4}, "保存配置"},
        {9, "b,5,6", {5, 0, 0, 0}, ""}, // fields that no comma closes read as empty
        {10, "just a name", {0, 0, 0, 0}, ""},
        {11,
         "n,99999999999,-99999999999,2147483647,1,",
         {2147483647, -2147483647 - 1, 2147483647, 1},
         ""},
        {12, longValue.c_str(), {1, 2, 3, 4}, ""}, // the text's closing comma lies past the limit
        {57, nullptr, {0, 0, 0, 0}, ""},
    };
    std::string file = "[BUTTONPOS]\n";
    // An absent key gets no line at all, which differs from a key with an empty value.
    for (const Case& c : cases)
        if (c.value)
            file += std::to_string(c.key) + "=" + c.value + "\n";
    SkinFolder skin(true);
    skin.Write("/INI_EN/skin_main_en.ini", file);

    SkinLayouts layouts;
    // Key 57 is the absent one, so these leftovers must turn into a zero item and an empty text.
    layouts.m_mainItems[57] = {9, 9, 9, 9}; // a reload overwrites what was there
    layouts.m_mainTexts[57] = "old";
    ASSERT_TRUE(skin.Load(LoadMainLayout(layouts)));

    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        const LayoutItem& got = layouts.m_mainItems[c.key];
        EXPECT_TRUE(SameItem(got, c.item))
            << got.x << "," << got.y << "," << got.width << "," << got.height;
        EXPECT_EQ(layouts.m_mainTexts[c.key], c.text);
    }
    EXPECT_EQ(skin.messages, std::vector<std::string>{"加载ini错误！"})
        << "only the value with seven commas is reported, once";
}

TEST(SkinLayout, EachLayoutReadsItsKeysUpToItsLastItem)
{
    SkinFolder skin(true);
    SkinLayouts layouts;
    // The loaders fill different containers, some in the SkinLayouts object and some global, so
    // each row brings its own accessors. They capture by reference and are called after the load,
    // and therefore see its result.
    struct Case {
        const char* file;
        int count; // keys 0 .. count - 1 are read, key count is not
        std::function<bool()> load;
        std::function<size_t()> size;
        std::function<LayoutItem()> lastItem;
    };
    const Case cases[] = {
        {"/INI_EN/skin_main_en.ini", 124, [&] { return skin.Load(LoadMainLayout(layouts)); },
         [&] { return layouts.m_mainItems.size(); }, [&] { return layouts.m_mainItems.back(); }},
        {"/INI_EN/skin_advance_en.ini", 52, [&] { return skin.Load(LoadAdvancedLayout(layouts)); },
         [&] { return layouts.m_advancedItems.size(); },
         [&] { return layouts.m_advancedItems.back(); }},
        {"/INI_EN/skin_color_en.ini", 13, [&] { return skin.Load(LoadColourLayout(layouts)); },
         [&] { return layouts.m_colourItems.size(); },
         [&] { return layouts.m_colourItems.back(); }},
        {"/INI_EN/LBWarning_en.ini", 3, [&] { return skin.Load(LoadWarningLayout()); },
         [] { return g_warningItems.size(); }, [] { return g_warningItems.back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int lastKey = c.count - 1;
        // Two neighbouring keys mark the limit. For the count 13, key 12 holds 1,2,3,4 and key 13
        // holds 5,6,7,8; a loader that went one key too far would end with the second rectangle.
        skin.Write(c.file, "[BUTTONPOS]\n" + std::to_string(lastKey) + "=l,1,2,3,4,last,\n" +
                               std::to_string(c.count) + "=b,5,6,7,8,beyond,\n");
        ASSERT_TRUE(c.load());
        // Has to hold before the last item is taken, because back() on an empty container is
        // undefined.
        ASSERT_EQ(c.size(), size_t(c.count));
        EXPECT_TRUE(SameItem(c.lastItem(), {1, 2, 3, 4}));
    }
    EXPECT_EQ(g_controlRects.size(), 4u) << "the advanced file's four child controls";
    EXPECT_EQ(g_functionNames.size(), 55u) << "function codes 0 to 54";
    EXPECT_TRUE(skin.messages.empty());
}

TEST(SkinLayout, FunctionNamesComeFromTheFirstField)
{
    SkinFolder skin(true);
    // A name ends at its first comma, or at the end of the value when there is none, unlike the
    // fields of a position, which need their closing comma. Further commas are no error here. Keys
    // 0 and 55 lie just outside the range that is read.
    skin.Write("/INI_EN/skin_main_en.ini", "[FUN_STRING]\n"
                                           "0=never read,\n"
                                           "1=Left Click,\n"
                                           "2=Right Button\n"
                                           "3=Right Button,\n"
                                           "4=Wheel Click,x,y,\n"
                                           "54=Last,\n"
                                           "55=Beyond,\n");
    // The table is global, so entry 0 is set to a known value; if the load read key 0, the text
    // from the file would show up here.
    g_functionNames[0] = "";
    SkinLayouts layouts;
    ASSERT_TRUE(skin.Load(LoadMainLayout(layouts)));
    EXPECT_EQ(g_functionNames[0], "");
    EXPECT_EQ(g_functionNames[1], "Left Click");
    EXPECT_EQ(g_functionNames[2], "Right Button");
    EXPECT_EQ(g_functionNames[3], "Right Button");
    EXPECT_EQ(g_functionNames[4], "Wheel Click");
    EXPECT_EQ(g_functionNames[5], "") << "a missing key clears the name";
    EXPECT_EQ(g_functionNames[54], "Last");
    EXPECT_TRUE(skin.messages.empty());
}

TEST(SkinLayout, AdvancedFileGivesTheChildControlRectangles)
{
    SkinFolder skin(false);
    // Keys 3 and 4 of the EDIT section and keys 1 and 2 of MACRODISPLAY supply the four child
    // controls, in that order.
    skin.Write("/INI_CN/skin_advance.ini", "[BUTTONPOS]\n"
                                           "4=rec,10,20,30,40,录制,\n"
                                           "51=last,1,1,1,1,末,\n"
                                           "[EDIT]\n"
                                           "3=r,300,200,60,20,\n"
                                           "4=n,10,10,100,22,\n"
                                           "[MACRODISPLAY]\n"
                                           "1=l,5,50,120,200,\n"
                                           "2=e,140,50,150,200,\n");
    SkinLayouts layouts;
    ASSERT_TRUE(skin.Load(LoadAdvancedLayout(layouts)));
    EXPECT_TRUE(SameItem(layouts.m_advancedItems[4], {10, 20, 30, 40}));
    EXPECT_EQ(layouts.m_advancedTexts[4], "录制");
    EXPECT_EQ(layouts.m_advancedTexts[51], "末");
    // The file gives sizes but the rectangles hold edges: 300 + 60 makes the right edge 360, and
    // 200 + 20 makes the bottom edge 220.
    const LayoutRect expected[] = {
        {300, 200, 360, 220}, {10, 10, 110, 32}, {5, 50, 125, 250}, {140, 50, 290, 250}};
    // Guards the indexing in the loop below.
    ASSERT_EQ(g_controlRects.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_controlRects[i].left, expected[i].left);
        EXPECT_EQ(g_controlRects[i].top, expected[i].top);
        EXPECT_EQ(g_controlRects[i].right, expected[i].right);
        EXPECT_EQ(g_controlRects[i].bottom, expected[i].bottom);
    }
}

TEST(SkinLayout, EachValueWithTooManyCommasIsReportedOnce)
{
    SkinFolder skin(true);
    // Keys 1 and 3 have seven commas each and key 2 has the regular six, so one message is due
    // from either section.
    skin.Write("/INI_EN/skin_advance_en.ini", "[BUTTONPOS]\n"
                                              "1=a,1,2,3,4,t,x,\n"
                                              "2=b,1,2,3,4,t,\n"
                                              "[EDIT]\n"
                                              "3=r,300,200,60,20,,,\n");
    SkinLayouts layouts;
    ASSERT_TRUE(skin.Load(LoadAdvancedLayout(layouts)));
    // Two equal messages: a repeated fault is neither merged with the first nor reported again for
    // the same value.
    EXPECT_EQ(skin.messages, std::vector<std::string>(2, "加载ini错误！"));
    EXPECT_EQ(g_controlRects[0].right, 360) << "a reported value is still read";
}

TEST(SkinLayout, EachLanguageReadsItsOwnFiles)
{
    SkinFolder skin(true);
    skin.Write("/INI_EN/skin_color_en.ini", "[BUTTONPOS]\n0=m,1,1,10,10,Breathing,\n");
    skin.Write("/INI_CN/skin_color.ini", "[BUTTONPOS]\n0=m,2,2,20,20,呼吸,\n");
    skin.Write("/INI_EN/LBWarning_en.ini", "[BUTTONPOS]\n2=msg,1,1,100,20,Sure?,\n");
    skin.Write("/INI_CN/LBWarning.ini", "[BUTTONPOS]\n2=msg,1,1,100,20,确定？,\n");

    SkinLayouts layouts;
    ASSERT_TRUE(skin.Load(LoadColourLayout(layouts)));
    ASSERT_TRUE(skin.Load(LoadWarningLayout()));
    EXPECT_EQ(layouts.m_colourTexts[0], "Breathing");
    EXPECT_EQ(g_warningTexts[2], "Sure?");

    // Only the language flag changes, while the folder and the layouts stay. The loaders must
    // therefore choose the file at each load and replace the English content.
    g_englishUi = 0;
    ASSERT_TRUE(skin.Load(LoadColourLayout(layouts)));
    ASSERT_TRUE(skin.Load(LoadWarningLayout()));
    EXPECT_EQ(layouts.m_colourTexts[0], "呼吸");
    EXPECT_TRUE(SameItem(layouts.m_colourItems[0], {2, 2, 20, 20}));
    EXPECT_EQ(g_warningTexts[2], "确定？");
    EXPECT_TRUE(skin.messages.empty());
}

TEST(SkinLayout, MissingFileIsReportedAndNothingIsRead)
{
    SkinFolder skin(true);
    // The other language's files exist: only the current language counts.
    skin.Write("/INI_CN/skin_main.ini", "[BUTTONPOS]\n0=s,1,1,1,1,x,\n");
    skin.Write("/INI_CN/skin_color.ini", "[BUTTONPOS]\n0=s,1,1,1,1,x,\n");
    skin.Write("/INI_CN/skin_advance.ini", "[BUTTONPOS]\n0=s,1,1,1,1,x,\n");
    skin.Write("/INI_CN/LBWarning.ini", "[BUTTONPOS]\n0=s,1,1,1,1,x,\n");
    // A directory carrying the right name must count as missing, just like the three English files
    // that do not exist at all.
    std::filesystem::create_directories(g_skinDir + "/INI_EN/skin_main_en.ini"); // not a file

    SkinLayouts layouts;
    // Markers from an earlier load: a load that finds no file must leave them alone rather than
    // clear them.
    layouts.m_mainTexts[0] = "kept";
    layouts.m_colourTexts[0] = "kept";
    layouts.m_advancedTexts[0] = "kept";
    g_warningTexts[0] = "kept";
    EXPECT_FALSE(skin.Load(LoadMainLayout(layouts)));
    EXPECT_FALSE(skin.Load(LoadColourLayout(layouts)));
    EXPECT_FALSE(skin.Load(LoadAdvancedLayout(layouts)));
    EXPECT_FALSE(skin.Load(LoadWarningLayout()));
    EXPECT_EQ(skin.messages, std::vector<std::string>(4, "找不到配置文件"));
    EXPECT_EQ(layouts.m_mainTexts[0], "kept");
    EXPECT_EQ(layouts.m_colourTexts[0], "kept");
    EXPECT_EQ(layouts.m_advancedTexts[0], "kept");
    EXPECT_EQ(g_warningTexts[0], "kept");
    // The warning texts outlive this test, so the marker is taken out again.
    g_warningTexts[0].clear();
}

TEST(SkinLayout, ItemContainsExcludesRightAndBottomEdges)
{
    struct Case {
        LayoutItem item;
        int32_t x, y;
        bool inside;
    };
    const int32_t big = 2147483647;
    // The first item covers x from 420 to 499 and y from 360 to 383, as 420 + 80 = 500 and 360 +
    // 24 = 384 are already outside. A zero or negative size contains nothing. For the item at the
    // largest 32-bit value the sum of position and width does not fit 32 bits, yet its own corner
    // is inside, so neither a wrapped nor a clamped edge would give the right answer.
    const Case cases[] = {
        {{420, 360, 80, 24}, 420, 360, true},  {{420, 360, 80, 24}, 499, 383, true},
        {{420, 360, 80, 24}, 500, 383, false}, {{420, 360, 80, 24}, 499, 384, false},
        {{420, 360, 80, 24}, 419, 370, false}, {{0, 0, 0, 10}, 0, 0, false},
        {{0, 0, 10, -1}, 0, 0, false},         {{big, big, big, big}, big, big, true},
        {{-5, -5, 10, 10}, -5, 4, true},       {{-big, 0, big, 1}, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(ItemContains(c.item, c.x, c.y), c.inside);
    }
    // Unlike the point test, the rectangle has to store its edges in 32 bits, so the right edge
    // stops at the limit while the bottom is the plain sum 5 + 5.
    const LayoutRect clamped = ItemRect({big, 5, big, 5});
    EXPECT_EQ(clamped.right, big);
    EXPECT_EQ(clamped.bottom, 10);
}
