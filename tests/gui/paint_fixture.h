// A small skin for painting tests: solid-colour JPEG images in a temporary skin folder, page
// layouts built in memory, and a window that paints the current page.
#pragma once

#include "core/macro/event_counts.h"
#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/preview_thread.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

// Colours of the test skin; far enough apart to tell after JPEG compression.
inline const QColor NORMAL_COLOUR(40, 40, 40);
inline const QColor OVER_COLOUR(0, 160, 0);
inline const QColor DOWN_COLOUR(200, 200, 0);
inline const QColor PINK_COLOUR(250, 150, 200);
inline const QColor RED_COLOUR(200, 0, 0);
inline const QColor PURPLE_COLOUR(120, 0, 120);
inline const QColor BLUE_COLOUR(0, 0, 220);
inline const QColor GREY_COLOUR(128, 128, 128);

// The skin pictures and the painted window share this size, and the test layouts lie within 400 by
// 300, so an item's coordinates are also pixel positions in a grab.
constexpr int SKIN_WIDTH = 400;
constexpr int SKIN_HEIGHT = 300;

// True when the two colours differ by at most `tolerance` in each component.
inline bool Near(QColor actual, QColor expected, int tolerance = 12)
{
    // Each component is judged by itself: with a tolerance of 12, red 40 matches 28 to 52,
    // whatever green and blue do, and one component out of range is enough to fail.
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed save
// therefore ends this helper but not its caller, which goes on with the failure recorded.
inline void WriteSolidJpeg(const QString& path, QColor colour, int width = SKIN_WIDTH,
                           int height = SKIN_HEIGHT)
{
    // The helper writes one flat colour at quality 100, which keeps JPEG's shift of the colour
    // small enough for the tolerances of Near and CountNear.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "JPG", 100));
}

// Pixels of the item's rectangle in the picture whose colour is near `colour`.
inline int CountNear(const QImage& picture, const LayoutItem& item, QColor colour,
                     int tolerance = 60)
{
    int count = 0;
    // Right and bottom edges are excluded: x 10 with width 80 covers columns 10 to 89. Nothing is
    // clipped here, so the item must lie inside the picture.
    for (int y = item.y; y < item.y + item.height; ++y)
        for (int x = item.x; x < item.x + item.width; ++x)
            count += Near(picture.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Integer division picks the pixel: the item {10, 20, 80, 20} is sampled at (50, 30).
inline QColor Centre(const QImage& picture, const LayoutItem& item)
{
    return picture.pixelColor(item.x + item.width / 2, item.y + item.height / 2);
}

// A window that paints the current page from its layouts, as the main window does.
class PaintedWindow : public QWidget {
public:
    PaintedWindow()
    {
        OnEraseBkgnd(this);
        resize(SKIN_WIDTH, SKIN_HEIGHT);
    }
    // Public and empty at first: the fixture fills it after the window is constructed and before
    // anything is painted.
    SkinLayouts m_layouts;

protected:
    // Only the window and its layouts are handed on. A grab renders the widget anew, so a test can
    // change the layouts or the paint globals and grab again without asking for a repaint.
    void paintEvent(QPaintEvent*) override { OnPaint(this, m_layouts); }
};

// The test skin's layouts: every item the painter treats specially has a place of its own.
inline void BuildTestLayouts(SkinLayouts& layouts)
{
    // Starting from empty layouts leaves the items not set below at their defaults, whatever the
    // argument held before.
    layouts = SkinLayouts{};
    auto& main = layouts.m_mainItems;
    // Twenty items of width 20 fill the 400 pixels without a gap; item 19 covers columns 380 to
    // 399.
    for (int i = 0; i < 20; ++i)
        main[i] = {i * 20, 0, 20, 14};
    // Item 25 + b belongs to button b, with item 115 + b on the same row to its right. Rows are 16
    // apart and 14 high, so two free pixels keep a neighbour's colour out of a count.
    for (int b = 0; b < 7; ++b) {
        main[25 + b] = {0, 20 + b * 16, 100, 14};
        main[115 + b] = {110, 20 + b * 16, 20, 14};
    }
    for (int l = 0; l < 4; ++l) {
        main[46 + l] = {140, 20 + l * 16, 20, 14};
        main[54 + l] = {170, 20 + l * 16, 20, 14};
        // Twelve cells for each of four rows take the indexes 66 to 113, just short of the 115
        // used above. Row 2, cell 5 is item 95 at (80, 182).
        for (int s = 0; s < 12; ++s)
            main[66 + 12 * l + s] = {10 + s * 14, 150 + l * 16, 12, 10};
    }
    main[41] = {200, 20, 20, 14};
    main[42] = {230, 20, 20, 14};

    auto& advanced = layouts.m_advancedItems;
    advanced[4] = {10, 20, 80, 20};
    advanced[6] = {100, 20, 40, 14};
    advanced[7] = {150, 20, 40, 14};
    // Items 8 + v and 18 + v form two rows of ten in the same columns, so v = 9 puts item 17 at
    // (190, 60) and item 27 right below it at (190, 80).
    for (int v = 0; v < 10; ++v) {
        advanced[8 + v] = {10 + v * 20, 60, 18, 14};
        advanced[18 + v] = {10 + v * 20, 80, 18, 14};
    }
    advanced[30] = {100, 120, 200, 16};
    advanced[33] = {310, 120, 80, 16};
    advanced[43] = {10, 200, 60, 16};
    advanced[44] = {80, 200, 60, 16};

    auto& colour = layouts.m_colourItems;
    for (int m = 0; m < 5; ++m)
        colour[m] = {10 + m * 30, 40, 25, 14};
    colour[9] = {250, 40, 80, 20};
    colour[11] = {100, 100, 120, 80};
}

// The state is global and outlives a test, so the fixture calls this both before and after each
// one. A global that influences painting must be added here, or one test's value leaks into the
// next.
inline void ResetPaintState()
{
    g_currentPage = PAGE_MAIN;
    g_hoverMain = g_hoverAdvanced = g_hoverColour = NO_ITEM;
    g_pointerPressed = 0;
    g_englishUi = 1;
    g_curConfig = 1;
    g_dpiLevel = 0;
    for (int i = 0; i < DPI_LEVEL_COUNT; ++i) {
        g_dpiSet[i] = 0;
        g_dpiEnabled[i] = 0;
        g_dpiDeviceCode[i] = 0;
    }
    for (auto& function : g_buttonFunction)
        function = 0;
    g_wheelStatus = 0;
    g_pointerSpeed = 0;
    g_wheelSpeed = 0;
    g_fireTime = 0;
    g_macroMode2 = 0;
    g_ledStatus = 0;
    g_recording = 0;
    g_currentMacro = 0;
    g_macroCount = 0;
    {
        // The macro table is replaced under its mutex, and the inner block releases the lock
        // before the remaining state is reset.
        std::lock_guard lock(g_macroMutex);
        g_macros = MacroTable{};
    }
    g_downEventCount = 0;
    g_upEventCount = 0;
    g_previewColour = PREVIEW_PINK;
    g_previewDark = 0;
    g_functionNames = {};
    // Fixed families with sizes in pixels, not points, keep the text height independent of the
    // screen's resolution.
    g_fontEnglish = QFont(QStringLiteral("DejaVu Sans Mono"));
    g_fontEnglish.setPixelSize(14);
    g_fontChinese = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    g_fontChinese.setPixelSize(12);
}

// SetUp resets the globals, fills the window's layouts and writes the skin pictures. A test then
// changes globals or layouts, calls Grab and compares colours at the items from Layouts.
class PaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        g_skinDir = m_dir.path().toStdString();
        g_windowWidth = SKIN_WIDTH;
        g_windowHeight = SKIN_HEIGHT;
        ResetPaintState();
        BuildTestLayouts(m_window.m_layouts);
        // Within a page each state has a colour of its own, so a sampled pixel tells which picture
        // it came from. The main and advanced pages use the same three colours and cannot be told
        // apart that way.
        const std::pair<const char*, QColor> images[] = {
            {"/main_normal.jpg", NORMAL_COLOUR},       {"/main_over.jpg", OVER_COLOUR},
            {"/main_down.jpg", DOWN_COLOUR},           {"/advanced_normal.jpg", NORMAL_COLOUR},
            {"/advanced_over.jpg", OVER_COLOUR},       {"/advanced_down.jpg", DOWN_COLOUR},
            {"/color_normal_pink.jpg", PINK_COLOUR},   {"/color_over_red.jpg", RED_COLOUR},
            {"/color_down_purple.jpg", PURPLE_COLOUR}, {"/color_over_blue.jpg", BLUE_COLOUR},
            {"/color_normal_gray.jpg", GREY_COLOUR}};
        for (const auto& [name, colour] : images)
            WriteSolidJpeg(SkinFile(name), colour);
    }

    void TearDown() override { ResetPaintState(); }

    // Joined without a separator, so the name must begin with a slash, as in the table of SetUp.
    QString SkinFile(const char* name) const { return m_dir.path() + QString::fromUtf8(name); }
    QImage Grab() { return m_window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    const SkinLayouts& Layouts() const { return m_window.m_layouts; }

    // Declared before the window, so the folder is removed after the window is destroyed.
    QTemporaryDir m_dir;
    PaintedWindow m_window;
};
