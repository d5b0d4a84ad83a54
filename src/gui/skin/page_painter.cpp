/*
 * Paints the current skin page in layers: the normal image, the page's items copied from the over
 * and down pieces, the header's items, and the texts. Later layers cover earlier ones, so the
 * order of the calls decides what shows. ComposeCurrentPage and OnPaint share PaintCurrentPage and
 * differ in the target, a kept picture or the window. The hovered item, the pressed flag and the
 * settings are globals read during the paint, so a change shows at the next one. The functions
 * that decode ahead request images by the same names and item lists that the paint uses later.
 */
#include "gui/skin/page_painter.h"

#include "core/macro/event_counts.h"
#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_limits.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/preview_thread.h"
#include "core/skin/setting_names.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Main layout.
constexpr int HEADER_ITEM_COUNT = 20;
constexpr int BUTTON_HIGHLIGHT_OFFSET = 90; // box 25..31 lights mouse-picture item 115..121
constexpr int BOX_TEXT_INDENT = 5;

// Advanced layout.
constexpr int FIRE_TEXT_ITEM = 33;
constexpr int DOWN_COUNT_ITEM = 43;
constexpr int UP_COUNT_ITEM = 44;

// Colour layout.
constexpr int DPI_TEXT_ITEM = 9;
constexpr int PREVIEW_ITEM = 11;

const ImagePieces& Source(const PageImages& images, bool pressed)
{
    // Only the chosen side is evaluated, so a pressed item does not trigger the decoding of the
    // over image.
    return pressed ? images.down : images.Over();
}

// Each page's normal, over and down image.
constexpr std::array<std::array<const char*, 3>, 3> PAGE_IMAGE_NAMES = {{
    {"/main_normal.jpg", "/main_over.jpg", "/main_down.jpg"},
    {"/advanced_normal.jpg", "/advanced_over.jpg", "/advanced_down.jpg"},
    {"/color_normal_pink.jpg", "/color_over_red.jpg", "/color_down_purple.jpg"},
}};
constexpr const char* BLUE_PREVIEW_IMAGE = "/color_over_blue.jpg";
constexpr const char* DARK_PREVIEW_IMAGE = "/color_normal_gray.jpg";

QRect ItemQRect(const LayoutItem& item)
{
    return QRect(item.x, item.y, item.width, item.height);
}

// The items a page draws from its over and down images: the header's and the page's own.
std::vector<QRect> PageItems(int page, const SkinLayouts& layouts)
{
    std::vector<QRect> rects;
    const auto add = [&rects](const auto& items, size_t count) {
        for (size_t i = 0; i < count; ++i)
            rects.push_back(ItemQRect(items[i]));
    };
    // The main layout begins with the header items, so the main page adds its list once. The other
    // pages add the first 20 of it and then their own.
    if (page == PAGE_MAIN) {
        add(layouts.m_mainItems, layouts.m_mainItems.size());
        return rects;
    }
    add(layouts.m_mainItems, HEADER_ITEM_COUNT);
    if (page == PAGE_ADVANCED)
        add(layouts.m_advancedItems, layouts.m_advancedItems.size());
    else
        add(layouts.m_colourItems, layouts.m_colourItems.size());
    return rects;
}

// The LED previews other than the colour page's own three images show only in the preview item.
std::vector<QRect> PreviewItem(const SkinLayouts& layouts)
{
    return {ItemQRect(layouts.m_colourItems[PREVIEW_ITEM])};
}

ImagePieces LoadPreviewImage(const char* name, const SkinLayouts& layouts)
{
    return LoadSkinImagePieces(name, PreviewItem(layouts));
}

template <size_t N>
void CopyItem(QPainter& picture, const ImagePieces& source, const std::array<LayoutItem, N>& items,
              int index)
{
    // Callers build the index from settings, such as a first item plus a level, so one outside the
    // array is dropped here instead of being read.
    if (index >= 0 && index < static_cast<int>(N))
        CopyItemImage(picture, source, items[index]);
}

void DrawMainOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts)
{
    const auto& items = layouts.m_mainItems;
    // Read once, so that the range check and the index use the same value.
    const int level = g_dpiLevel;
    if (level >= 0 && level < DPI_LEVEL_COUNT)
        CopyItem(picture, images.down, items, FIRST_DPI_SELECTOR_ITEM + level);

    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        // A step beyond the bar fills the whole bar.
        const int step = std::min<int>(g_dpiSet[i], DPI_STEP_COUNT - 1);
        // Steps count from 0 and the end is included: step 0 fills one cell, step 3 fills four.
        for (int s = 0; s <= step; ++s) {
            // The cells lie level by level: step 3 of level 2 is FIRST_DPI_CELL_ITEM + 2 *
            // DPI_STEP_COUNT + 3.
            const LayoutItem& cell = items[FIRST_DPI_CELL_ITEM + DPI_STEP_COUNT * i + s];
            // The fill leaves one pixel free at the left, right and top, so a cell of 10 by 6 gets
            // 8 by 5. Cells too small to leave a fill are skipped.
            if (cell.width > 2 && cell.height > 1)
                picture.fillRect(cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 1,
                                 DPI_LEVEL_COLOURS[i]);
        }
    }

    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        if (g_dpiEnabled[i] == 1)
            CopyItem(picture, images.down, items, FIRST_DPI_SWITCH_ITEM + i);
    }
    // Status 0 lights the first of two neighbouring items, any other value the second.
    CopyItem(picture, images.down, items,
             g_wheelStatus == 0 ? FIRST_WHEEL_ITEM : FIRST_WHEEL_ITEM + 1);

    // This takes the over image even while the button is pressed; only the box itself changes to
    // its down look, in DrawPageOverlays.
    if (g_hoverMain >= FIRST_BUTTON_BOX_ITEM && g_hoverMain <= LAST_BUTTON_BOX_ITEM)
        CopyItem(picture, images.Over(), items, g_hoverMain + BUTTON_HIGHLIGHT_OFFSET);
}

// Width of the filled part of the fire-time bar.
int32_t FireBarWidth(int32_t fireTime, int32_t itemWidth)
{
    // With both values clamped, the result stays between 0 and the item's width.
    const uint32_t time = static_cast<uint32_t>(std::clamp<int32_t>(fireTime, 0, MAX_FIRE_TIME));
    const uint32_t width = static_cast<uint32_t>(std::max<int32_t>(itemWidth, 0));
    // Multiplying before dividing keeps the precision, and 64 bits hold the product. Half of
    // MAX_FIRE_TIME on an item 200 wide gives 100.
    return static_cast<int32_t>(static_cast<uint64_t>(time) * width / MAX_FIRE_TIME);
}

void DrawAdvancedOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts)
{
    const auto& items = layouts.m_advancedItems;
    if (g_recording != 0)
        CopyItem(picture, images.down, items, RECORD_ITEM);
    // Without the limit, a larger speed would light an item beyond the end of the scale. The wheel
    // speed below is checked for the same reason.
    if (g_pointerSpeed <= MAX_POINTER_SPEED)
        CopyItem(picture, images.down, items, FIRST_POINTER_SPEED_ITEM + g_pointerSpeed);
    if (g_wheelSpeed <= MAX_WHEEL_SPEED)
        CopyItem(picture, images.down, items, FIRST_WHEEL_SPEED_ITEM + g_wheelSpeed);

    // A copy is narrowed, so the layout keeps the full width for the next paint. The narrower area
    // still lies inside the bar's piece, which ImagePieces::Draw needs, and a fire time of 0 gives
    // width 0, which draws nothing.
    LayoutItem filled = items[FIRE_BAR_ITEM];
    filled.width = FireBarWidth(g_fireTime, filled.width);
    CopyItemImage(picture, images.down, filled);

    if (g_macroMode2 != 0)
        CopyItem(picture, images.down, items, HOLD_REPEAT_ITEM);
    // The repeat mark belongs to the selected macro; an index outside the table shows none.
    const int macro = g_currentMacro;
    if (macro >= 0 && macro < MACRO_TABLE_SIZE && g_macros[macro].repeatMode == 1)
        CopyItem(picture, images.down, items, REPEAT_ITEM);
}

void DrawColourOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts)
{
    const auto& items = layouts.m_colourItems;
    // The LED mode is itself the index of its item, as the mode items come first in this layout.
    if (g_ledStatus < LED_MODE_ITEM_COUNT)
        CopyItem(picture, images.down, items, g_ledStatus);

    // A dark preview replaces whichever colour is chosen, hence the return before the switch.
    if (g_previewDark == 1) {
        CopyItemImage(picture, LoadPreviewImage(DARK_PREVIEW_IMAGE, layouts), items[PREVIEW_ITEM]);
        return;
    }
    switch (g_previewColour) {
    case PREVIEW_BLUE:
        CopyItemImage(picture, LoadPreviewImage(BLUE_PREVIEW_IMAGE, layouts), items[PREVIEW_ITEM]);
        break;
    // Red and purple are the looks of the page's own over and down images, so they need no further
    // image.
    case PREVIEW_RED:
        CopyItemImage(picture, images.Over(), items[PREVIEW_ITEM]);
        break;
    case PREVIEW_PURPLE:
        CopyItemImage(picture, images.down, items[PREVIEW_ITEM]);
        break;
    default: // pink is the normal image's own
        break;
    }
}

int NormalisedPage(int page)
{
    // The result indexes PAGE_IMAGE_NAMES, PAGE_TAB_ITEM and PAGE_TEXT_COUNT, so an unknown page
    // has to become a valid one here.
    return page == PAGE_ADVANCED || page == PAGE_COLOUR ? page : PAGE_MAIN;
}

void DrawButtonBox(QPainter& picture, const QFontMetrics& metrics, const LayoutItem& item,
                   int32_t code, const QColor& colour)
{
    const QString text = FunctionText(code);
    if (text.isEmpty())
        return;
    // Centred in height but set from the left edge, unlike DrawCentred. drawText takes the
    // baseline, so the ascent is added to the top of the line.
    const int y = item.y + (item.height - metrics.height()) / 2;
    picture.setPen(colour);
    picture.drawText(item.x + BOX_TEXT_INDENT, y + metrics.ascent(), text);
}

void PutLiveAdvancedTexts(SkinLayouts& layouts)
{
    // These replace the layout's own strings in place, so they have to be written before
    // DrawPageTexts reads them, and the layouts cannot be const there.
    auto& texts = layouts.m_advancedTexts;
    const bool english = g_englishUi == 1;
    if (g_recording != 0)
        texts[RECORD_ITEM] = english ? "Stop" : "停止";
    else
        texts[RECORD_ITEM] = english ? "Record" : "录制";
    texts[FIRE_TEXT_ITEM] = std::to_string(g_fireTime.load()) + "ms";
    texts[DOWN_COUNT_ITEM] = "[↓]" + std::to_string(g_downEventCount.load());
    texts[UP_COUNT_ITEM] = "[↑]" + std::to_string(g_upEventCount.load());
}

} // namespace

void DrawCentred(QPainter& picture, const QFontMetrics& metrics, const LayoutItem& item,
                 const QString& text, const QColor& colour)
{
    if (text.isEmpty())
        return;
    // Text wider than the item spills over both sides: 60 pixels of text in an item 40 wide start
    // 10 pixels left of it.
    const int x = item.x + (item.width - metrics.horizontalAdvance(text)) / 2;
    const int y = item.y + (item.height - metrics.height()) / 2;
    picture.setPen(colour);
    picture.drawText(x, y + metrics.ascent(), text);
}

QString FunctionText(int32_t code)
{
    return QString::fromStdString(FunctionName(code, g_functionNames));
}

const ImagePieces& PageImages::Over() const
{
    // The flag, not IsNull, tells whether loading was tried, so an empty result is kept and not
    // requested again for each item. page and items must be set before the first call. The
    // reference lasts as long as this object.
    if (!m_overLoaded) {
        m_over = LoadSkinImagePieces(PAGE_IMAGE_NAMES[page][1], items);
        m_overLoaded = true;
    }
    return m_over;
}

PageImages LoadPageImages(int page, const SkinLayouts& layouts)
{
    PageImages images;
    images.page = NormalisedPage(page);
    // The items are used twice: for the down pieces below, and for the over pieces when Over first
    // runs.
    images.items = PageItems(images.page, layouts);
    images.normal = LoadSkinImage(PAGE_IMAGE_NAMES[images.page][0]);
    images.down = LoadSkinImagePieces(PAGE_IMAGE_NAMES[images.page][2], images.items);
    return images;
}

void DecodeMainNormalAhead()
{
    DecodeSkinImagesAhead({{PAGE_IMAGE_NAMES[PAGE_MAIN][0]}});
}

void DecodeMainDownAhead(const SkinLayouts& layouts)
{
    // The rectangles come from PageItems, as in LoadPageImages, so the pieces decoded ahead are
    // those the paint asks for.
    DecodeSkinImagesAhead({{PAGE_IMAGE_NAMES[PAGE_MAIN][2], PageItems(PAGE_MAIN, layouts)}});
}

void DecodePageImagesAhead(const SkinLayouts& layouts)
{
    // The pointer is most likely to move over the main page first.
    std::vector<SkinImageRequest> images = {
        {PAGE_IMAGE_NAMES[PAGE_MAIN][1], PageItems(PAGE_MAIN, layouts)}};
    // The main page's normal and down images are not in this list, as the two functions above
    // request them.
    for (int page : {PAGE_ADVANCED, PAGE_COLOUR}) {
        const std::vector<QRect> items = PageItems(page, layouts);
        // The normal image is drawn whole as the background, so it goes without a list of items.
        images.push_back({PAGE_IMAGE_NAMES[page][0], {}});
        images.push_back({PAGE_IMAGE_NAMES[page][1], items});
        images.push_back({PAGE_IMAGE_NAMES[page][2], items});
    }
    images.push_back({BLUE_PREVIEW_IMAGE, PreviewItem(layouts)});
    images.push_back({DARK_PREVIEW_IMAGE, PreviewItem(layouts)});
    DecodeSkinImagesAhead(std::move(images));
}

void CopyItemImage(QPainter& picture, const QImage& source, const LayoutItem& item)
{
    if (source.isNull() || item.width <= 0 || item.height <= 0)
        return;
    // Images and window share one coordinate system, so one rectangle serves as source and target.
    // An item at x 90, 20 wide, on a source 100 wide copies 10 columns.
    const QRect area = ItemQRect(item) & source.rect();
    if (!area.isEmpty())
        picture.drawImage(area.topLeft(), source, area);
}

void CopyItemImage(QPainter& picture, const ImagePieces& source, const LayoutItem& item)
{
    // The pieces must have been cut from rectangles of which one holds this item, or Draw leaves
    // the place as it is.
    if (item.width > 0 && item.height > 0)
        source.Draw(picture, ItemQRect(item));
}

void DrawPageOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts,
                      int page)
{
    page = NormalisedPage(page);
    const bool pressed = g_pointerPressed == 1;
    // On each page the hovered item goes first and the settings' overlays cover it, so the
    // selected DPI level, for example, keeps its down look under the pointer.
    if (page == PAGE_MAIN) {
        if (g_hoverMain != NO_ITEM)
            CopyItem(picture, Source(images, pressed), layouts.m_mainItems, g_hoverMain);
        DrawMainOverlays(picture, images, layouts);
    } else if (page == PAGE_ADVANCED) {
        // A pressed fire-time bar keeps the look its value gives it.
        if (g_hoverAdvanced != NO_ITEM && !(pressed && g_hoverAdvanced == FIRE_BAR_ITEM))
            CopyItem(picture, Source(images, pressed), layouts.m_advancedItems, g_hoverAdvanced);
        DrawAdvancedOverlays(picture, images, layouts);
    } else {
        if (g_hoverColour != NO_ITEM)
            CopyItem(picture, Source(images, pressed), layouts.m_colourItems, g_hoverColour);
        DrawColourOverlays(picture, images, layouts);
    }
}

void DrawHeaderOverlays(QPainter& picture, const PageImages& images, const SkinLayouts& layouts,
                        int page)
{
    // The header belongs to the main layout, so g_hoverMain and the main items apply here whatever
    // page is shown.
    const int tab = PAGE_TAB_ITEM[NormalisedPage(page)];
    const int profile = g_curConfig;
    const bool pressed = g_pointerPressed == 1;
    for (int i = 0; i < HEADER_ITEM_COUNT; ++i) {
        const ImagePieces* source = nullptr;
        // The order is a priority: the current profile keeps its down look under the pointer,
        // while a hovered tab or language item shows the pointer's look instead of its selected
        // one. Profiles count from 1, so profile 3 is FIRST_PROFILE_ITEM + 2.
        if (IsUserProfile(profile) && i == FIRST_PROFILE_ITEM - 1 + profile)
            source = &images.down;
        else if (i == g_hoverMain)
            source = &Source(images, pressed);
        else if (i == tab)
            source = &images.down;
        else if (i == CHINESE_ITEM && g_englishUi == 0)
            source = &images.down;
        else if (i == ENGLISH_ITEM && g_englishUi == 1)
            source = &images.down;
        // An item without a source keeps the look of the normal image.
        if (source)
            CopyItemImage(picture, *source, layouts.m_mainItems[i]);
    }
}

void DrawPageTexts(QPainter& picture, SkinLayouts& layouts, int page)
{
    page = NormalisedPage(page);
    const QFont& font = LanguageFont();
    picture.setFont(font);
    const QFontMetrics metrics(font);
    if (page == PAGE_ADVANCED)
        PutLiveAdvancedTexts(layouts);

    // k counts through the header's texts and then the page's own. The advanced page's 72 texts
    // are the header's 20 and its items 0 to 51, so k 20 is its item 0. On the main page k is the
    // layout's index itself.
    for (int k = 0; k < PAGE_TEXT_COUNT[page]; ++k) {
        if (page == PAGE_MAIN && k >= FIRST_BUTTON_BOX_ITEM && k <= LAST_BUTTON_BOX_ITEM) {
            // A button box shows the name of its assigned function, not the layout's text.
            DrawButtonBox(picture, metrics, layouts.m_mainItems[k],
                          g_buttonFunction[k - FIRST_BUTTON_BOX_ITEM],
                          k == g_hoverMain ? HIGHLIGHT_TEXT_COLOUR : TEXT_COLOUR);
        } else if (k < HEADER_ITEM_COUNT || page == PAGE_MAIN) {
            DrawCentred(picture, metrics, layouts.m_mainItems[k],
                        QString::fromStdString(layouts.m_mainTexts[k]), TEXT_COLOUR);
        } else if (page == PAGE_ADVANCED) {
            const int j = k - HEADER_ITEM_COUNT;
            DrawCentred(picture, metrics, layouts.m_advancedItems[j],
                        QString::fromStdString(layouts.m_advancedTexts[j]),
                        j == g_hoverAdvanced ? HIGHLIGHT_TEXT_COLOUR : TEXT_COLOUR);
        } else {
            const int j = k - HEADER_ITEM_COUNT;
            QString text = QString::fromStdString(layouts.m_colourTexts[j]);
            // This item shows the DPI of the current level in place of its layout text; a level
            // out of range is looked up as code 0.
            if (j == DPI_TEXT_ITEM) {
                const int level = g_dpiLevel;
                const int code =
                    level >= 0 && level < DPI_LEVEL_COUNT ? g_dpiDeviceCode[level].load() : 0;
                text = QString::number(DpiForDeviceCode(code));
            }
            DrawCentred(picture, metrics, layouts.m_colourItems[j], text, TEXT_COLOUR);
        }
    }
}

namespace {

// Paints the current page over the area (0, 0)-(width, height) of the painter's device.
void PaintCurrentPage(QPainter& painter, SkinLayouts& layouts, int width, int height)
{
    // Read once, so that images, overlays and texts belong to the same page even if the global
    // changes meanwhile.
    const int page = NormalisedPage(g_currentPage);
    const PageImages images = LoadPageImages(page, layouts);
    // The window is not erased before a paint, so pixels that the normal image does not reach
    // would keep old content. A null image has width 0 and is covered by this test too.
    if (images.normal.width() < width || images.normal.height() < height)
        painter.fillRect(0, 0, width, height, Qt::black);
    if (!images.normal.isNull())
        painter.drawImage(QPoint(0, 0), images.normal, QRect(0, 0, width, height));

    DrawPageOverlays(painter, images, layouts, page);
    // On the main page the call above may have drawn a hovered header item in its over look; this
    // one has the last word, and puts the current profile back to its down look.
    DrawHeaderOverlays(painter, images, layouts, page);
    DrawPageTexts(painter, layouts, page);
}

} // namespace

const QImage& ComposeCurrentPage(SkinLayouts& layouts)
{
    // The next call paints over this picture, so a caller that needs it longer has to take a copy.
    static QImage picture;
    // A QImage with a side of 0 is null and cannot be painted on, hence at least 1.
    const int width = std::max<int>(g_windowWidth, 1);
    const int height = std::max<int>(g_windowHeight, 1);
    if (picture.width() != width || picture.height() != height)
        picture = QImage(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    PaintCurrentPage(painter, layouts, width, height);
    return picture;
}

void OnPaint(QWidget* window, SkinLayouts& layouts)
{
    // The window system's back buffer is the off-screen picture: the page is composed in it and
    // reaches the screen in one piece when the paint ends.
    QPainter painter(window);
    PaintCurrentPage(painter, layouts, std::max<int>(g_windowWidth, 1),
                     std::max<int>(g_windowHeight, 1));
    // This has to come last, as the page is painted over the full rectangle.
    ClearOutsideShape(painter, window);
}

void OnEraseBkgnd(QWidget* window)
{
    // Qt then neither fills nor erases the widget before its paint event, which leaves the paint
    // event responsible for covering the whole area.
    window->setAutoFillBackground(false);
    window->setAttribute(Qt::WA_OpaquePaintEvent);
    window->setAttribute(Qt::WA_NoSystemBackground);
}
