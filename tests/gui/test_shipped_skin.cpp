// The default skin as it ships: the layout files of both languages against the rendered images
// and the fonts the window writes with.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// These tests check the skin files as shipped, without opening a window. LoadShipped runs the
// layout loaders for one language and copies their results, partly taken from globals, into a
// Loaded, which the tests then measure against the mask and picture files. HitTestedPages turns a
// Loaded into one list of rectangles per page, shared by the outline and the overlap test. The
// last test compares pictures pixel by pixel wherever PointerActsOn reports no action. Geometry is
// proved equal for both languages first, so the outline and overlap tests load English alone.
const std::string SKIN_DIR = std::string(TZ608_OUTPUT_DIR) + "/skins";

struct Loaded {
    // The loaders fill this member through their argument; the arrays below are copies of globals,
    // so that an English and a Chinese load can be held side by side.
    SkinLayouts layouts;
    std::array<LayoutItem, WARNING_ITEM_COUNT> warningItems;
    std::array<std::string, WARNING_ITEM_COUNT> warningTexts;
    std::array<std::string, FUNCTION_NAME_COUNT> functionNames;
    std::array<LayoutRect, CONTROL_RECT_COUNT> controlRects;
    std::vector<std::string> messages;
};

// Points the globals for folder and language at the shipped skin, runs the four loaders, copies
// what they left in globals and then puts the two settings back, so that a test does not change
// them for the next one. The copies must be taken after the loads and before another call
// overwrites the arrays.
Loaded LoadShipped(bool english)
{
    Loaded loaded;
    const std::string oldSkinDir = g_skinDir;
    const int32_t oldEnglish = g_englishUi;
    g_skinDir = SKIN_DIR;
    g_englishUi = english ? 1 : 0;
    // The braced list is built from left to right before the body runs, so all four loads are
    // finished when the first message is read.
    for (const LayoutLoad& load : {LoadMainLayout(loaded.layouts), LoadColourLayout(loaded.layouts),
                                   LoadAdvancedLayout(loaded.layouts), LoadWarningLayout()}) {
        // A failed load is recorded without leaving the function, so the messages of the remaining
        // loads are still collected.
        EXPECT_TRUE(load);
        for (const Status& message : load.messages)
            loaded.messages.push_back(StatusText(message, english));
    }
    loaded.warningItems = g_warningItems;
    loaded.warningTexts = g_warningTexts;
    loaded.functionNames = g_functionNames;
    loaded.controlRects = g_controlRects;
    g_skinDir = oldSkinDir;
    g_englishUi = oldEnglish;
    return loaded;
}

// The window's text font of the language.
QFont TextFont(bool english)
{
    // This call comes before the font globals are read, so the font returned does not depend on
    // another test having created it.
    CreateLanguageFonts();
    return english ? g_fontEnglish : g_fontChinese;
}

// A missing or unreadable file gives a null image rather than an error. Callers therefore assert
// isNull() or compare the size, which is 0x0 for a null image.
QImage LoadImage(const char* name)
{
    return QImage(QString::fromStdString(SKIN_DIR + "/" + name));
}

// One component of 100 or less is enough: pure red (255, 0, 0) is dark, while (101, 101, 101) is
// not. Only pixels that are light in all three components count as outside the window.
bool Dark(QRgb pixel)
{
    return qRed(pixel) <= 100 || qGreen(pixel) <= 100 || qBlue(pixel) <= 100;
}

// Every pixel of the item belongs to the window of this mask.
bool InsideMask(const QImage& mask, const LayoutItem& item)
{
    // The bounds come first because pixel() may only be asked for positions inside the image. The
    // far edges are exclusive: x 90 with width 10 still fits a mask 100 wide.
    if (item.x < 0 || item.y < 0 || item.x + item.width > mask.width() ||
        item.y + item.height > mask.height())
        return false;
    for (int y = item.y; y < item.y + item.height; ++y)
        for (int x = item.x; x < item.x + item.width; ++x)
            if (!Dark(mask.pixel(x, y)))
                return false;
    // An item without width or height also ends here, since neither loop finds a pixel to reject.
    // Callers that need a real area must test the size themselves.
    return true;
}

// Edges that merely touch do not overlap: x 0 with width 10 beside x 10 gives 10 < 10, which is
// false. An empty item strictly inside another one does count as overlapping.
bool Overlap(const LayoutItem& a, const LayoutItem& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Right and bottom are taken as exclusive, so {10, 20, 110, 50} becomes 100x30 at 10,20.
LayoutItem FromRect(const LayoutRect& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::string Describe(const char* page, int k, const LayoutItem& item)
{
    return std::string(page) + " item " + std::to_string(k) + " at " + std::to_string(item.x) +
           "," + std::to_string(item.y) + " " + std::to_string(item.width) + "x" +
           std::to_string(item.height);
}

// One page as the pointer sees it: the hit-tested items of its layouts plus the areas that take
// the pointer themselves (child controls).
struct PageItems {
    const char* name;
    // Each rectangle carries its description, so a failure can name the item after the lists have
    // been merged.
    std::vector<std::pair<std::string, LayoutItem>> items;
};

std::vector<PageItems> HitTestedPages(const Loaded& l)
{
    // The order matters: the loops below address main as 0, advanced as 1 and colour as 2.
    std::vector<PageItems> pages = {{"main", {}}, {"advanced", {}}, {"colour", {}}};
    // This range already contains the header items 0 to 19, which the next loop adds to the other
    // two pages only.
    for (int k = 0; k <= 114; ++k)
        pages[0].items.push_back(
            {Describe("main", k, l.layouts.m_mainItems[k]), l.layouts.m_mainItems[k]});
    for (int page = 1; page <= 2; ++page)
        for (int k = 0; k <= 19; ++k)
            pages[page].items.push_back(
                {Describe("header", k, l.layouts.m_mainItems[k]), l.layouts.m_mainItems[k]});
    for (int k = 0; k <= 37; ++k)
        pages[1].items.push_back(
            {Describe("advanced", k, l.layouts.m_advancedItems[k]), l.layouts.m_advancedItems[k]});
    // The child controls are added to the advanced page alone, so the overlap test compares them
    // with that page's items and the header.
    for (int c = 0; c < CONTROL_RECT_COUNT; ++c)
        pages[1].items.push_back(
            {"child control " + std::to_string(c), FromRect(l.controlRects[c])});
    for (int k = 0; k <= 4; ++k)
        pages[2].items.push_back(
            {Describe("colour", k, l.layouts.m_colourItems[k]), l.layouts.m_colourItems[k]});
    return pages;
}

} // namespace

TEST(ShippedSkin, BothLanguagesLoadCleanlyWithTheSameGeometry)
{
    const Loaded en = LoadShipped(true);
    const Loaded cn = LoadShipped(false);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(en.messages.empty()) << en.messages.front();
    EXPECT_TRUE(cn.messages.empty()) << cn.messages.front();
    // The images are shared by both languages, so every rectangle must agree.
    auto same = [](const LayoutItem& a, const LayoutItem& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    for (int k = 0; k < MAIN_ITEM_COUNT; ++k)
        EXPECT_TRUE(same(en.layouts.m_mainItems[k], cn.layouts.m_mainItems[k])) << "main " << k;
    for (int k = 0; k < ADVANCED_ITEM_COUNT; ++k)
        EXPECT_TRUE(same(en.layouts.m_advancedItems[k], cn.layouts.m_advancedItems[k]))
            << "advanced " << k;
    for (int k = 0; k < COLOUR_ITEM_COUNT; ++k)
        EXPECT_TRUE(same(en.layouts.m_colourItems[k], cn.layouts.m_colourItems[k]))
            << "colour " << k;
    for (int k = 0; k < WARNING_ITEM_COUNT; ++k)
        EXPECT_TRUE(same(en.warningItems[k], cn.warningItems[k])) << "warning " << k;
    for (int c = 0; c < CONTROL_RECT_COUNT; ++c)
        EXPECT_TRUE(same(FromRect(en.controlRects[c]), FromRect(cn.controlRects[c]))) << c;
    // Code 0 is left out here and in the later loops over names; the checked names start at 1.
    for (int code = 1; code < FUNCTION_NAME_COUNT; ++code) {
        EXPECT_FALSE(en.functionNames[code].empty()) << code;
        EXPECT_FALSE(cn.functionNames[code].empty()) << code;
    }
}

TEST(ShippedSkin, EveryItemLiesInsideTheWindowOutline)
{
    const Loaded l = LoadShipped(true);
    const QImage mainMask = LoadImage("main_mask.jpg");
    const QImage warningMask = LoadImage("warning_mask.jpg");
    ASSERT_FALSE(mainMask.isNull());
    ASSERT_FALSE(warningMask.isNull());
    // The outline is shaped, not the full rectangle.
    EXPECT_FALSE(Dark(mainMask.pixel(0, 0)));
    // Two light corners show that the mask can reject something. With a wholly dark picture,
    // InsideMask would accept each item within its bounds.
    EXPECT_FALSE(Dark(mainMask.pixel(mainMask.width() - 1, mainMask.height() - 1)));

    for (const PageItems& page : HitTestedPages(l))
        for (const auto& [what, item] : page.items) {
            // The size needs its own check because InsideMask accepts an empty item.
            EXPECT_TRUE(item.width > 0 && item.height > 0) << what;
            EXPECT_TRUE(InsideMask(mainMask, item)) << what;
        }
    // Drawn but not hit-tested: labels, the mouse picture's highlight areas.
    for (int k = 115; k <= 121; ++k)
        EXPECT_TRUE(InsideMask(mainMask, l.layouts.m_mainItems[k])) << "main " << k;
    for (int k = 38; k < ADVANCED_ITEM_COUNT; ++k)
        EXPECT_TRUE(InsideMask(mainMask, l.layouts.m_advancedItems[k])) << "advanced " << k;
    for (int k = 5; k < COLOUR_ITEM_COUNT; ++k)
        EXPECT_TRUE(InsideMask(mainMask, l.layouts.m_colourItems[k])) << "colour " << k;
    // Warning items are measured against their own mask, as their coordinates belong to a
    // different window.
    for (int k = 0; k < WARNING_ITEM_COUNT; ++k)
        EXPECT_TRUE(InsideMask(warningMask, l.warningItems[k])) << "warning " << k;
}

TEST(ShippedSkin, NoTwoPointerTargetsOfAPageOverlap)
{
    const Loaded l = LoadShipped(true);
    // Pairs are compared within one page only, since items of different pages may share a place.
    // Starting j after i visits each pair once and never compares an item with itself.
    for (const PageItems& page : HitTestedPages(l))
        for (size_t i = 0; i < page.items.size(); ++i)
            for (size_t j = i + 1; j < page.items.size(); ++j)
                EXPECT_FALSE(Overlap(page.items[i].second, page.items[j].second))
                    << page.name << ": " << page.items[i].first << " and " << page.items[j].first;
    // Each highlight area of the mouse picture shows one part only.
    for (int a = 115; a <= 121; ++a)
        for (int b = a + 1; b <= 121; ++b)
            EXPECT_FALSE(Overlap(l.layouts.m_mainItems[a], l.layouts.m_mainItems[b]))
                << a << " " << b;
}

TEST(ShippedSkin, EveryTextFitsItsItemInItsLanguage)
{
    const QImage menuMask = LoadImage("menu_mask.jpg");
    const QImage subMenuMask = LoadImage("advanced menu_mask.jpg");
    ASSERT_FALSE(menuMask.isNull());
    ASSERT_FALSE(subMenuMask.isNull());
    for (bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        const Loaded l = LoadShipped(english);
        // Widths depend on the font, so each language's texts are measured with the font that
        // language is shown in.
        const QFontMetrics metrics(TextFont(english));
        // An empty text has no width and skips the height check, so items without a caption may be
        // lower than a text line.
        auto fits = [&](const std::string& text, int width, int height) {
            const QString t = QString::fromStdString(text);
            return metrics.horizontalAdvance(t) <= width &&
                   (t.isEmpty() || metrics.height() <= height);
        };
        for (int k = 0; k < 54; ++k) {
            // Items 25 to 31 are skipped here. Item 25 is measured further down as the box for
            // function names, with less usable width than its full rectangle.
            if (k >= 25 && k <= 31)
                continue;
            const LayoutItem& item = l.layouts.m_mainItems[k];
            EXPECT_TRUE(fits(l.layouts.m_mainTexts[k], item.width, item.height))
                << "main " << k << " " << l.layouts.m_mainTexts[k];
        }
        // The window puts live values into four advanced texts.
        std::array<std::string, ADVANCED_ITEM_COUNT> advanced = l.layouts.m_advancedTexts;
        // All four words are tried in both passes, so each must fit in either font. The last one
        // stays in advanced[4] for the general loop below.
        for (const char* live : {"Record", "Stop", "录制", "停止"}) {
            advanced[4] = live;
            EXPECT_TRUE(fits(advanced[4], l.layouts.m_advancedItems[4].width,
                             l.layouts.m_advancedItems[4].height))
                << live;
        }
        // Sample values replace the layout's own texts, so the loop measures what the running
        // window would put there.
        advanced[33] = "300ms";
        advanced[43] = "[↓]999";
        advanced[44] = "[↑]999";
        for (int k = 0; k < ADVANCED_ITEM_COUNT; ++k) {
            const LayoutItem& item = l.layouts.m_advancedItems[k];
            EXPECT_TRUE(fits(advanced[k], item.width, item.height))
                << "advanced " << k << " " << advanced[k];
        }
        std::array<std::string, COLOUR_ITEM_COUNT> colour = l.layouts.m_colourTexts;
        // The copy is changed for the same reason as the advanced texts: this item shows a live
        // value.
        colour[9] = "4800";
        for (int k = 0; k < COLOUR_ITEM_COUNT; ++k) {
            const LayoutItem& item = l.layouts.m_colourItems[k];
            EXPECT_TRUE(fits(colour[k], item.width, item.height))
                << "colour " << k << " " << colour[k];
        }
        for (int k = 0; k < WARNING_ITEM_COUNT; ++k) {
            const LayoutItem& item = l.warningItems[k];
            EXPECT_TRUE(fits(l.warningTexts[k], item.width, item.height))
                << "warning " << k << " " << l.warningTexts[k];
        }
        // Button boxes: the name starts 5 pixels in and must stay clear of the drop-down arrow.
        const LayoutItem& box = l.layouts.m_mainItems[25];
        // The usable width is the box less 5 pixels on the left and 26 for the arrow: a box 131
        // wide would leave 100 for the name.
        for (int code = 1; code < FUNCTION_NAME_COUNT; ++code)
            EXPECT_TRUE(fits(l.functionNames[code], box.width - 5 - 26, box.height))
                << "function " << code << " " << l.functionNames[code];
        // Menu rows: the function menu shows names 1 to 10, the second-level menu the groups.
        const int menuRow = menuMask.height() / 10;
        // Integer division drops the remainder, so a mask 305 high with 12 rows gives 25. The row
        // used for the check is never taller than its real share.
        const int subRow = subMenuMask.height() / 12;
        for (int code = 1; code <= 10; ++code)
            EXPECT_TRUE(fits(l.functionNames[code], menuMask.width() - 40, menuRow)) << code;
        for (int code = 11; code <= 38; ++code)
            EXPECT_TRUE(fits(l.functionNames[code], subMenuMask.width() - 8, subRow)) << code;
    }
}

TEST(ShippedSkin, EveryImageThePainterLoadsIsThereAtItsSize)
{
    const QImage mainMask = LoadImage("main_mask.jpg");
    ASSERT_FALSE(mainMask.isNull());
    // These pictures must match the mask exactly because the same item coordinates are applied to
    // all of them. A missing file fails too, as its size is 0x0.
    for (const char* name :
         {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "advanced_normal.jpg",
          "advanced_over.jpg", "advanced_down.jpg", "color_normal_pink.jpg", "color_over_red.jpg",
          "color_down_purple.jpg", "color_over_blue.jpg", "color_normal_gray.jpg"}) {
        const QImage image = LoadImage(name);
        EXPECT_EQ(image.size(), mainMask.size()) << name;
    }
    // The row counts 10 and 12 are the same divisors the text test uses for its menu rows; change
    // them together.
    const struct {
        const char* mask;
        int rows;
        std::vector<const char*> images;
    } menus[] = {
        {"menu_mask.jpg", 10, {"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg"}},
        {"advanced menu_mask.jpg",
         12,
         {"advanced menu_normal.jpg", "advanced menu_over.jpg", "advanced menu_down.jpg"}},
    };
    for (const auto& menu : menus) {
        const QImage mask = LoadImage(menu.mask);
        ASSERT_FALSE(mask.isNull()) << menu.mask;
        const int rowHeight = mask.height() / menu.rows;
        EXPECT_GE(rowHeight, 20) << menu.mask;
        for (const char* name : menu.images) {
            const QImage image = LoadImage(name);
            EXPECT_GE(image.width(), mask.width()) << name;
            // The picture must reach one pixel beyond the last row: 10 rows of 30 need a height of
            // at least 301.
            EXPECT_GE(image.height(), menu.rows * rowHeight + 1) << name;
        }
    }
    const QImage warningMask = LoadImage("warning_mask.jpg");
    ASSERT_FALSE(warningMask.isNull());
    for (const char* name : {"warning_normal.jpg", "warning_over.jpg"})
        EXPECT_EQ(LoadImage(name).size(), warningMask.size()) << name;
}

namespace {

// How far the pictures' pixels lie apart over an item: the mean and the largest difference of a
// colour component. JPEG blurs a little across the edges of its 8 and 16 pixel blocks, so
// pictures that are the same over an item differ slightly where a neighbour differs.
struct Difference {
    // Averaged over colour components, not pixels, so each pixel contributes three values.
    double mean = 0;
    int largest = 0;
};

// The item must lie inside both pictures, as no bounds are checked here. For a single pixel
// differing by 3, -6 and 0, the mean is 3 and the largest is 6.
Difference Compare(const QImage& a, const QImage& b, const LayoutItem& item)
{
    Difference d;
    long long sum = 0;
    long long count = 0;
    for (int y = item.y; y < item.y + item.height; ++y)
        for (int x = item.x; x < item.x + item.width; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int delta : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                // Absolute values keep a brighter and a darker pixel from cancelling each other
                // out.
                sum += std::abs(delta);
                d.largest = std::max(d.largest, std::abs(delta));
                ++count;
            }
        }
    // An empty item gives a mean of 0 instead of a division by zero.
    d.mean = count ? static_cast<double>(sum) / count : 0;
    return d;
}

} // namespace

// The window copies the item under the pointer from the over picture (and a pressed one from the
// down picture) whatever it is: an item without an action must look the same there as in the
// normal picture, or a caption lights up like a button.
TEST(ShippedSkin, ItemsWithoutAnActionLookTheSameInTheOverAndDownPictures)
{
    struct Page {
        uint8_t page;
        const char* normal;
        const char* over;
        const char* down;
    };
    const Page pages[] = {
        {PAGE_MAIN, "main_normal.jpg", "main_over.jpg", "main_down.jpg"},
        {PAGE_ADVANCED, "advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
        {PAGE_COLOUR, "color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"},
    };
    // A header item without an action on any page; the tab of the page shown acts elsewhere and
    // shows its state from the down picture.
    const auto headerActs = [](int k) {
        // Only the main field is set, so the answer depends on this header item alone. An action
        // on any one page excludes the item from the comparison on all three.
        HoverItems hover;
        hover.main = k;
        return PointerActsOn(PAGE_MAIN, hover) || PointerActsOn(PAGE_ADVANCED, hover) ||
               PointerActsOn(PAGE_COLOUR, hover);
    };
    // Counts compared items over both languages and all pages. Without a minimum at the end, the
    // test would pass with nothing compared if every item were reported as acting.
    int checked = 0;
    for (bool english : {true, false}) {
        const Loaded l = LoadShipped(english);
        for (const Page& page : pages) {
            const QImage normal = LoadImage(page.normal);
            const QImage over = LoadImage(page.over);
            const QImage down = LoadImage(page.down);
            ASSERT_FALSE(normal.isNull() || over.isNull() || down.isNull()) << page.normal;
            std::vector<std::pair<std::string, LayoutItem>> idle;
            // The last item the page's hit test finds.
            const int lastOwn = page.page == PAGE_MAIN ? 114 : page.page == PAGE_ADVANCED ? 37 : 4;
            for (int k = 0; k <= 19; ++k)
                if (!headerActs(k))
                    idle.push_back({Describe("header", k, l.layouts.m_mainItems[k]),
                                    l.layouts.m_mainItems[k]});
            // The main page starts at 20 because its items 0 to 19 were handled as header items
            // just above; starting at 0 would compare and count them twice.
            for (int k = page.page == PAGE_MAIN ? 20 : 0; k <= lastOwn; ++k) {
                // A fresh object for each item keeps the previous index from influencing the
                // answer.
                HoverItems hover;
                const LayoutItem* item = nullptr;
                if (page.page == PAGE_MAIN) {
                    hover.main = k;
                    item = &l.layouts.m_mainItems[k];
                } else if (page.page == PAGE_ADVANCED) {
                    hover.advanced = k;
                    item = &l.layouts.m_advancedItems[k];
                } else {
                    hover.colour = k;
                    item = &l.layouts.m_colourItems[k];
                }
                // Unlike the header items, these are asked about their own page only, because they
                // are shown on no other.
                if (!PointerActsOn(page.page, hover))
                    idle.push_back({Describe(page.normal, k, *item), *item});
            }
            for (const auto& [name, item] : idle) {
                // An empty item would compare as equal and raise the count without proving
                // anything.
                if (item.width <= 0 || item.height <= 0)
                    continue;
                ++checked;
                for (const QImage* picture : {&over, &down}) {
                    const Difference d = Compare(normal, *picture, item);
                    // Both limits are needed. In an item of 2000 pixels, 20 pixels changed by 200
                    // in each component give a mean of just 2.0, which passes; the largest
                    // difference of 200 does not.
                    EXPECT_TRUE(d.mean <= 2.0 && d.largest <= 40)
                        << (english ? "English " : "Chinese ") << name << " in the "
                        << (picture == &over ? "over" : "down") << " picture: mean " << d.mean
                        << ", largest " << d.largest;
                }
            }
        }
    }
    // The captions of every page: the header's title, the main page's labels, the advanced
    // page's labels, the colour page's information panel.
    EXPECT_GE(checked, 40);
}
