// Painting of the three pages, checked on the grabbed picture of a real window.
#include "gui/skin/window_shape.h"
#include "paint_fixture.h"

#include <QFile>

namespace {

// The text colour of items that are not hovered. Counting pixels near it tells whether an item has
// a caption.
const QColor WHITE(255, 255, 255);
// The DPI bar colour of levels 0 to 3: blue, magenta, red, violet.
const QColor LEVEL_COLOURS[4] = {QColor(0, 0, 255), QColor(255, 0, 255), QColor(255, 0, 0),
                                 QColor(128, 0, 255)};

// Adds nothing to PaintTest: its tests paint the page that g_currentPage names after the base
// set-up, or choose another themselves.
class MainPagePaint : public PaintTest {};
class AdvancedPagePaint : public PaintTest {
protected:
    // The page is chosen after the base set-up, so nothing done there to g_currentPage can undo
    // the choice.
    void SetUp() override
    {
        PaintTest::SetUp();
        g_currentPage = PAGE_ADVANCED;
    }
};
class ColourPagePaint : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        g_currentPage = PAGE_COLOUR;
    }
};

TEST_F(MainPagePaint, DpiBarsFillOneCellMoreThanTheStepInTheLevelColour)
{
    // Covers both ends of the range: step 0 still fills one cell, and step 11 fills all twelve.
    const int steps[4] = {0, 11, 5, 3};
    for (int l = 0; l < 4; ++l)
        g_dpiSet[l] = steps[l];
    const QImage picture = Grab();
    for (int l = 0; l < 4; ++l) {
        for (int s = 0; s < 12; ++s) {
            // The cells of the four levels follow one another, twelve per level, from item 66.
            // Level 2, step 5 is item 66 + 24 + 5 = 95, and the last cell of level 3 is item 113.
            const LayoutItem& cell = Layouts().m_mainItems[66 + 12 * l + s];
            // The comparison includes the step itself, so step 5 colours cells 0 to 5, six in all.
            const QColor expected = s <= steps[l] ? LEVEL_COLOURS[l] : NORMAL_COLOUR;
            EXPECT_TRUE(Near(Centre(picture, cell), expected)) << "level " << l << " step " << s;
            // The fill leaves the cell's top and left border line to the skin.
            EXPECT_TRUE(Near(picture.pixelColor(cell.x, cell.y), NORMAL_COLOUR));
            // One pixel in from the corner both ways is where the fill has to begin.
            EXPECT_TRUE(Near(picture.pixelColor(cell.x + 1, cell.y + 1), expected));
        }
    }
}

TEST_F(MainPagePaint, SelectedLevelEnabledSwitchesAndWheelChoiceShowPressed)
{
    g_dpiLevel = 2;
    // Level 1 is the only one switched off, and level 2 the only one selected. Switches and
    // selector thus show different patterns, and a mix-up of the two item groups fails.
    const int enabled[4] = {1, 0, 1, 1};
    for (int l = 0; l < 4; ++l)
        g_dpiEnabled[l] = enabled[l];
    g_wheelStatus = 1;
    const QImage picture = Grab();
    // Per level, the switches are items 46 to 49 and the selectors 54 to 57. Items 41 and 42 are
    // the two wheel directions, for g_wheelStatus 0 and 1.
    const auto& items = Layouts().m_mainItems;
    for (int l = 0; l < 4; ++l) {
        EXPECT_TRUE(Near(Centre(picture, items[54 + l]), l == 2 ? DOWN_COLOUR : NORMAL_COLOUR))
            << "selector " << l;
        EXPECT_TRUE(Near(Centre(picture, items[46 + l]), enabled[l] ? DOWN_COLOUR : NORMAL_COLOUR))
            << "switch " << l;
    }
    EXPECT_TRUE(Near(Centre(picture, items[41]), NORMAL_COLOUR));
    EXPECT_TRUE(Near(Centre(picture, items[42]), DOWN_COLOUR));
}

TEST_F(MainPagePaint, HoveredButtonBoxHasRedTextAndLightsItsButtonOnTheMousePicture)
{
    // All buttons get the same function, so the seven boxes draw the same word and differ in
    // colour alone.
    g_functionNames[5] = "Forward";
    for (auto& function : g_buttonFunction)
        function = 5;
    g_hoverMain = 28;
    QImage picture = Grab();
    const auto& items = Layouts().m_mainItems;
    for (int box = 25; box <= 31; ++box) {
        // How many pixels a word covers depends on the font, so its presence is a lower bound,
        // while the absence of the other colour is an exact zero.
        const int red = CountNear(picture, items[box], RED_COLOUR);
        const int white = CountNear(picture, items[box], WHITE);
        if (box == 28) {
            EXPECT_GT(red, 10);
            EXPECT_EQ(white, 0);
            EXPECT_TRUE(Near(picture.pixelColor(items[box].x + 1, items[box].y + 1), OVER_COLOUR));
        } else {
            EXPECT_EQ(red, 0) << "box " << box;
            EXPECT_GT(white, 10) << "box " << box;
        }
        // The highlight on the mouse picture lies 90 items after its box: box 28 lights item 118,
        // and the seven boxes use items 115 to 121.
        EXPECT_TRUE(Near(Centre(picture, items[box + 90]), box == 28 ? OVER_COLOUR : NORMAL_COLOUR))
            << "highlight of box " << box;
    }

    // A press changes the image behind the box, while the highlight on the mouse picture stays in
    // its hover look.
    g_pointerPressed = 1;
    picture = Grab();
    EXPECT_TRUE(Near(picture.pixelColor(items[28].x + 1, items[28].y + 1), DOWN_COLOUR));
    EXPECT_TRUE(Near(Centre(picture, items[118]), OVER_COLOUR));
}

TEST_F(MainPagePaint, ButtonBoxShowsTheUserMacroNameForMacroCodesAndNothingWithoutAName)
{
    {
        // The macro table is guarded by this mutex. The inner block releases it before the window
        // is painted.
        std::lock_guard lock(g_macroMutex);
        SetMacroName(g_macros[2], u"Combo");
    }
    // Makes macros 0 to 2 exist. User macros start at code 41, so code 43 is macro 2, while code
    // 44 would be macro 3 and names nothing.
    g_macroCount = 3;
    g_functionNames[7] = "Combo";
    // A decoy in the function table at the macro's own code. If the painter took the name from
    // that table, the two pictures below would differ.
    g_functionNames[43 % 55] = "Not this";

    g_buttonFunction[0] = 43; // user macro 2
    const QImage macroPicture = Grab();
    g_buttonFunction[0] = 7; // a function with the same name
    const QImage functionPicture = Grab();
    EXPECT_EQ(macroPicture, functionPicture);
    // Two empty boxes would be equal as well, so this makes sure that the name was drawn.
    EXPECT_GT(CountNear(macroPicture, Layouts().m_mainItems[25], WHITE), 10);

    // Codes that name nothing leave the box empty: none, negative, a user macro that does not
    // exist, the blank record, and codes beyond the name table.
    for (int code : {0, -4, 44, 52, 53, 54, 55, 1000}) {
        // Only the first button changes, so each code is judged by box 25.
        g_buttonFunction[0] = code;
        EXPECT_EQ(CountNear(Grab(), Layouts().m_mainItems[25], WHITE), 0) << "code " << code;
    }
}

TEST_F(MainPagePaint, HeaderShowsProfileTabLanguageAndHoveredItem)
{
    struct Case {
        int page;
        int english;
        int profile;
        int hover;
        uint8_t pressed;
        std::vector<std::pair<int, QColor>> expected; // header items that are not normal
    };
    // Header items follow from the settings: profile p is item 3 + p, the three page tabs are
    // items 9 to 11, and Chinese and English are 17 and 18. The first case thus presses 6, 9 and
    // 18. Profile 9 would come out as item 12, the apply button, which is why it needs a range
    // check.
    const Case cases[] = {
        {PAGE_MAIN, 1, 3, NO_ITEM, 0, {{6, DOWN_COLOUR}, {9, DOWN_COLOUR}, {18, DOWN_COLOUR}}},
        {PAGE_ADVANCED,
         0,
         1,
         2,
         0,
         {{4, DOWN_COLOUR}, {10, DOWN_COLOUR}, {17, DOWN_COLOUR}, {2, OVER_COLOUR}}},
        {PAGE_COLOUR,
         1,
         5,
         13,
         1,
         {{8, DOWN_COLOUR}, {11, DOWN_COLOUR}, {18, DOWN_COLOUR}, {13, DOWN_COLOUR}}},
        // The current profile's button keeps its pressed look under the pointer.
        {PAGE_MAIN, 1, 2, 5, 0, {{5, DOWN_COLOUR}, {9, DOWN_COLOUR}, {18, DOWN_COLOUR}}},
        // No profile named: no profile button pressed, and the apply button stays normal.
        {PAGE_MAIN, 1, 0, NO_ITEM, 0, {{9, DOWN_COLOUR}, {18, DOWN_COLOUR}}},
        {PAGE_MAIN, 1, 9, NO_ITEM, 0, {{9, DOWN_COLOUR}, {18, DOWN_COLOUR}}},
    };
    for (const Case& c : cases) {
        g_currentPage = c.page;
        g_englishUi = c.english;
        g_curConfig = c.profile;
        g_hoverMain = c.hover;
        g_pointerPressed = c.pressed;
        const QImage picture = Grab();
        // The colour page has its own images, with pink, red and purple for normal, hovered and
        // pressed. The cases are written in the colours of the other pages and translated here.
        const QColor pageNormal = c.page == PAGE_COLOUR ? PINK_COLOUR : NORMAL_COLOUR;
        const QColor pageOver = c.page == PAGE_COLOUR ? RED_COLOUR : OVER_COLOUR;
        const QColor pageDown = c.page == PAGE_COLOUR ? PURPLE_COLOUR : DOWN_COLOUR;
        for (int i = 0; i < 20; ++i) {
            // Every header item is checked, also those the case does not list: they must be
            // normal. A listed colour other than DOWN_COLOUR counts as hovered.
            QColor expected = pageNormal;
            for (const auto& [item, colour] : c.expected) {
                if (item == i)
                    expected = colour == DOWN_COLOUR ? pageDown : pageOver;
            }
            EXPECT_TRUE(Near(Centre(picture, Layouts().m_mainItems[i]), expected))
                << "page " << c.page << " profile " << c.profile << " item " << i;
        }
    }
}

TEST_F(MainPagePaint, MissingImagesDrawNothing)
{
    // Hovering box 28 would light item 118 from the hover image, so with that image gone the
    // normal look has to remain.
    g_hoverMain = 28;
    ASSERT_TRUE(QFile::remove(SkinFile("/main_over.jpg")));
    QImage picture = Grab();
    EXPECT_TRUE(Near(Centre(picture, Layouts().m_mainItems[118]), NORMAL_COLOUR));

    ASSERT_TRUE(QFile::remove(SkinFile("/main_normal.jpg")));
    // The picture before this one still had its background. This one must do without it, and so
    // cannot reuse what was painted then.
    picture = Grab();
    EXPECT_TRUE(Near(picture.pixelColor(390, 290), Qt::black));
    // The pressed image is still there, so the current page's tab is drawn even on the bare black
    // window.
    EXPECT_TRUE(Near(Centre(picture, Layouts().m_mainItems[9]), DOWN_COLOUR));
}

TEST_F(AdvancedPagePaint, FireTimeBarFillsItsShareOfTheItemFromThePressedImage)
{
    const LayoutItem& bar = Layouts().m_advancedItems[30];
    // The pixel counts in the cases hold for this width only.
    ASSERT_EQ(bar.width, 200);
    struct Case {
        int32_t fireTime;
        int filled;
    };
    // Values outside 0..300 come only from a hand-edited profile: they fill all or nothing.
    const Case cases[] = {{150, 100}, {0, 0}, {300, 200}, {299, 199},
                          {1, 0},     {2, 1}, {400, 200}, {-5, 0}};
    for (const Case& c : cases) {
        g_fireTime = c.fireTime;
        const QImage picture = Grab();
        int filled = 0;
        // Counts along a single pixel row of the bar.
        for (int x = bar.x; x < bar.x + bar.width; ++x)
            filled += Near(picture.pixelColor(x, bar.y + 2), DOWN_COLOUR) ? 1 : 0;
        EXPECT_EQ(filled, c.filled) << "fire time " << c.fireTime;
        // The count alone would also accept a fill with a gap or a shifted start. A pixel of
        // normal colour right after the filled part rules this out. For a full bar that pixel lies
        // just past the item.
        EXPECT_TRUE(Near(picture.pixelColor(bar.x + c.filled, bar.y + 2), NORMAL_COLOUR));
    }
}

TEST_F(AdvancedPagePaint, PressedFireTimeBarKeepsTheLookOfItsValue)
{
    const LayoutItem& bar = Layouts().m_advancedItems[30];
    // Half of 300 fills 100 of the 200 pixels, so offset 99 is the last filled one and offset 100
    // the first that is not.
    g_fireTime = 150;
    g_hoverAdvanced = 30;
    // Other items show the pressed image when pressed. The bar's fill is taken from that same
    // image, so a pressed look over the whole bar would read as the highest fire time.
    g_pointerPressed = 1;
    QImage picture = Grab();
    EXPECT_TRUE(Near(picture.pixelColor(bar.x + 99, bar.y + 2), DOWN_COLOUR));
    EXPECT_TRUE(Near(picture.pixelColor(bar.x + 100, bar.y + 2), NORMAL_COLOUR));

    // Hovered without a press the bar shows its highlight behind the filled part.
    g_pointerPressed = 0;
    picture = Grab();
    EXPECT_TRUE(Near(picture.pixelColor(bar.x + 99, bar.y + 2), DOWN_COLOUR));
    EXPECT_TRUE(Near(picture.pixelColor(bar.x + 100, bar.y + 2), OVER_COLOUR));
}

TEST_F(AdvancedPagePaint, RecordButtonCaptionFollowsLanguageAndRecording)
{
    struct Case {
        int english;
        uint8_t recording;
        const char* caption;
    };
    // Both languages in both states. The button has to look pressed for as long as a recording
    // runs, whichever language is shown.
    const Case cases[] = {{1, 0, "Record"}, {1, 1, "Stop"}, {0, 0, "录制"}, {0, 1, "停止"}};
    const LayoutItem& button = Layouts().m_advancedItems[4];
    for (const Case& c : cases) {
        g_englishUi = c.english;
        g_recording = c.recording;
        const QImage picture = Grab();
        // Painting also refreshes the stored caption, so it is read only after Grab.
        EXPECT_EQ(m_window.m_layouts.m_advancedTexts[4], c.caption);
        EXPECT_TRUE(Near(picture.pixelColor(button.x + 1, button.y + 1),
                         c.recording ? DOWN_COLOUR : NORMAL_COLOUR));
        EXPECT_GT(CountNear(picture, button, WHITE), 5) << c.caption;
    }
    // The English and Chinese captions are drawn, not just stored: they look different.
    g_recording = 0;
    g_englishUi = 1;
    // Only the button is compared. Whole pictures would differ anyway, because the language items
    // in the header change too.
    const QImage english = Grab().copy(button.x, button.y, button.width, button.height);
    g_englishUi = 0;
    const QImage chinese = Grab().copy(button.x, button.y, button.width, button.height);
    EXPECT_NE(english, chinese);
}

TEST_F(AdvancedPagePaint, LiveTextsAndSettingsShowOnThePage)
{
    g_fireTime = 150;
    g_downEventCount = 3;
    g_upEventCount = 2;
    g_pointerSpeed = 3;
    g_wheelSpeed = 9;
    g_macroMode2 = 1;
    g_macroCount = 2;
    // Index 1 lies below the count of 2, so this macro exists and its repeat mode can be shown.
    g_currentMacro = 1;
    {
        std::lock_guard lock(g_macroMutex);
        g_macros[1].repeatMode = 1;
    }
    g_hoverAdvanced = 33;
    const QImage picture = Grab();
    // The painter writes these texts from the globals while it paints, so they hold the new values
    // only after Grab.
    const auto& texts = m_window.m_layouts.m_advancedTexts;
    EXPECT_EQ(texts[33], "150ms");
    EXPECT_EQ(texts[43], "[↓]3");
    EXPECT_EQ(texts[44], "[↑]2");
    const auto& items = Layouts().m_advancedItems;
    EXPECT_GT(CountNear(picture, items[33], RED_COLOUR), 5); // hovered text is red
    EXPECT_GT(CountNear(picture, items[43], WHITE), 5);
    // Items 8 to 17 are the pointer speeds and 18 to 27 the wheel speeds, so speeds 3 and 9 press
    // items 11 and 27.
    for (int v = 0; v < 10; ++v) {
        EXPECT_TRUE(Near(Centre(picture, items[8 + v]), v == 3 ? DOWN_COLOUR : NORMAL_COLOUR));
        EXPECT_TRUE(Near(Centre(picture, items[18 + v]), v == 9 ? DOWN_COLOUR : NORMAL_COLOUR));
    }
    // Item 7 follows g_macroMode2, and item 6 the repeat mode of the current macro.
    EXPECT_TRUE(Near(Centre(picture, items[7]), DOWN_COLOUR));
    EXPECT_TRUE(Near(Centre(picture, items[6]), DOWN_COLOUR));

    // Speeds beyond the ten levels select no level.
    g_pointerSpeed = 42;
    g_wheelSpeed = 10;
    // No macro has this index, so there is no repeat mode to show and item 6 goes back to normal.
    g_currentMacro = 40;
    const QImage odd = Grab();
    for (int v = 0; v < 10; ++v) {
        EXPECT_TRUE(Near(Centre(odd, items[8 + v]), NORMAL_COLOUR));
        EXPECT_TRUE(Near(Centre(odd, items[18 + v]), NORMAL_COLOUR));
    }
    EXPECT_TRUE(Near(Centre(odd, items[6]), NORMAL_COLOUR));
}

TEST_F(ColourPagePaint, PreviewShowsTheColourOfItsState)
{
    struct Case {
        uint8_t dark;
        int32_t colour;
        QColor expected;
    };
    // Colour 0 is blue, 1 pink, 2 red, 3 purple.
    const Case cases[] = {
        {1, 2, GREY_COLOUR},   {0, 0, BLUE_COLOUR}, {0, 1, PINK_COLOUR},  {0, 2, RED_COLOUR},
        {0, 3, PURPLE_COLOUR}, {0, 7, PINK_COLOUR}, {0, -1, PINK_COLOUR},
    };
    const LayoutItem& preview = Layouts().m_colourItems[11];
    for (const Case& c : cases) {
        g_previewDark = c.dark;
        g_previewColour = c.colour;
        const QImage picture = Grab();
        EXPECT_TRUE(Near(Centre(picture, preview), c.expected))
            << "dark " << int(c.dark) << " colour " << c.colour;
        // Only the preview area comes from the blue and grey images.
        EXPECT_TRUE(Near(picture.pixelColor(preview.x - 1, preview.y), PINK_COLOUR));
    }
}

TEST_F(ColourPagePaint, LedModeButtonShowsPressedForModesZeroToThree)
{
    // Modes 0 to 3 press the item of the same number. Mode 4 must not press item 4, and larger
    // values press nothing.
    for (int mode : {0, 1, 2, 3, 4, 12, 200}) {
        g_ledStatus = mode;
        const QImage picture = Grab();
        for (int m = 0; m < 5; ++m)
            EXPECT_TRUE(Near(Centre(picture, Layouts().m_colourItems[m]),
                             m == mode && mode < 4 ? PURPLE_COLOUR : PINK_COLOUR))
                << "mode " << mode << " item " << m;
    }
}

TEST_F(ColourPagePaint, DpiTextShowsTheCurrentLevelsDpi)
{
    const LayoutItem& text = Layouts().m_colourItems[9];
    g_dpiDeviceCode[1] = 13; // 3200
    g_dpiLevel = 1;
    // The DPI is checked by comparing pictures of the text's rectangle, since the painter does not
    // take it from the stored text.
    const QImage level1 = Grab().copy(text.x, text.y, text.width, text.height);
    // A stored text that must have no effect: the painter works out this item from the level's
    // device code.
    m_window.m_layouts.m_colourTexts[9] = "ignored";
    g_dpiDeviceCode[1] = 8; // not in the table
    // An unknown code and a missing level both fall back to 200. Level 0 with code 1 draws that
    // same 200, so its picture below serves as the reference for both.
    const QImage unknown = Grab().copy(text.x, text.y, text.width, text.height);
    g_dpiLevel = 9; // no such level
    const QImage noLevel = Grab().copy(text.x, text.y, text.width, text.height);
    g_dpiLevel = 0;
    g_dpiDeviceCode[0] = 1; // 200
    const QImage level0 = Grab().copy(text.x, text.y, text.width, text.height);
    EXPECT_NE(level1, level0);
    EXPECT_EQ(unknown, level0);
    EXPECT_EQ(noLevel, level0);
}

TEST_F(MainPagePaint, OddSettingsStayInsideTheTables)
{
    // Values a hand-edited profile can hold; each draws something sensible.
    g_dpiSet[0] = 12;
    // With steps 12 and 255 the bars stop at their twelfth cell. Unchecked, cell 12 of level 0
    // would be item 78, which belongs to level 1.
    g_dpiSet[1] = 255;
    // Level 7 selects nothing, although 54 + 7 = 61 is a valid item number of something else.
    g_dpiLevel = 7;
    // Only the value 1 shows a switch as on, so 2 leaves it normal.
    g_dpiEnabled[2] = 2;
    g_hoverMain = 200;
    QImage picture = Grab();
    const auto& items = Layouts().m_mainItems;
    for (int s = 0; s < 12; ++s) {
        EXPECT_TRUE(Near(Centre(picture, items[66 + s]), LEVEL_COLOURS[0]));
        EXPECT_TRUE(Near(Centre(picture, items[78 + s]), LEVEL_COLOURS[1]));
    }
    for (int l = 0; l < 4; ++l) {
        EXPECT_TRUE(Near(Centre(picture, items[54 + l]), NORMAL_COLOUR));
        EXPECT_TRUE(Near(Centre(picture, items[46 + l]), NORMAL_COLOUR));
    }

    // The same settings below zero, where an upper bound alone would not help.
    g_dpiLevel = -3;
    g_hoverMain = -1;
    g_currentPage = 7; // an unknown page shows the main page
    picture = Grab();
    EXPECT_TRUE(Near(Centre(picture, items[9]), DOWN_COLOUR));
}

} // namespace

namespace {

// The window's own painting as an ARGB picture, the X shape left aside: what a compositor that
// ignores the shape shows.
QImage RenderIgnoringShape(QWidget& window)
{
    // Begins fully transparent in a format with alpha, so a pixel that the window does not paint
    // keeps alpha 0.
    QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground, so Qt adds no background of its own, and
    // IgnoreMask makes it paint outside the mask too. What is transparent in the result is so
    // because the window left it out.
    window.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return picture;
}

} // namespace

TEST_F(MainPagePaint, OutsideItsOutlineTheWindowIsTransparent)
{
    // The outline less a 20-pixel square at the top-left corner and the right edge's last 30
    // columns.
    const QRegion outline = QRegion(0, 0, 370, 300) - QRegion(0, 0, 20, 20);
    ApplyWindowShape(&m_window, outline);
    EXPECT_TRUE(m_window.testAttribute(Qt::WA_TranslucentBackground));

    const QImage picture = RenderIgnoringShape(m_window);
    // The points sit on both sides of each edge: (19, 19) is the last pixel of the cut corner and
    // column 370 the first one outside, while (20, 0), (0, 20) and column 369 below are still
    // inside.
    for (const QPoint outside : {QPoint(0, 0), QPoint(19, 19), QPoint(370, 150), QPoint(399, 299)})
        EXPECT_EQ(qAlpha(picture.pixel(outside)), 0) << outside.x() << "," << outside.y();
    for (const QPoint inside : {QPoint(20, 0), QPoint(0, 20), QPoint(369, 299), QPoint(200, 150)}) {
        EXPECT_EQ(qAlpha(picture.pixel(inside)), 255) << inside.x() << "," << inside.y();
        EXPECT_TRUE(Near(picture.pixelColor(inside), NORMAL_COLOUR));
    }
}
