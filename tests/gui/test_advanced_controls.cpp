// The advanced page's child controls: placement, colours and font.
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/widgets/event_list_box.h"
#include "gui/widgets/advanced_controls.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Follows the controls through their life: allocated hidden, placed and shown, hidden on leaving
// the page, shown again with new settings, and gone with their window. The rectangles, fonts and
// language are globals that CreateAdvancedControls picks up when called, so the test sets them
// before each call.
TEST(AdvancedControls, ArePlacedAtTheControlRectanglesInBlackAndWhiteWithTheLanguageFont)
{
    // The rectangles are left, top, right, bottom, not width and height: {300, 200, 360, 220} must
    // give a control of 60 by 20 at (300, 200).
    g_controlRects[0] = {300, 200, 360, 220};
    g_controlRects[1] = {10, 20, 110, 40};
    g_controlRects[2] = {10, 50, 110, 150};
    g_controlRects[3] = {120, 50, 220, 250};
    g_fontEnglish = QFont(QStringLiteral("DejaVu Sans Mono"));
    g_fontEnglish.setPixelSize(14);
    g_fontChinese = QFont(QStringLiteral("WenQuanYi Micro Hei"));
    g_fontChinese.setPixelSize(12);
    // Language 0 selects the Chinese font, which the loop below expects; the second placement uses
    // 1 and the English one.
    g_englishUi = 0;

    {
        QWidget window;
        window.resize(400, 300);
        AllocateAdvancedControls(&window);
        ASSERT_NE(g_eventList, nullptr);
        // The window is not shown yet, so isVisible would be false for any child. isVisibleTo asks
        // whether the control would show along with the window.
        EXPECT_FALSE(g_repeatEdit->isVisibleTo(&window));

        CreateAdvancedControls(&window);
        const std::pair<QWidget*, QRect> expected[] = {
            {g_repeatEdit, QRect(300, 200, 60, 20)},
            {g_macroNameEdit, QRect(10, 20, 100, 20)},
            {g_macroList, QRect(10, 50, 100, 100)},
            {g_eventList, QRect(120, 50, 100, 200)},
        };
        // In the order of the expected table, since both are read with the same index.
        const int ids[] = {10004, 10000, 10001, 10002};
        for (size_t i = 0; i < std::size(expected); ++i) {
            QWidget* control = expected[i].first;
            EXPECT_EQ(control->parentWidget(), &window);
            EXPECT_EQ(control->geometry(), expected[i].second);
            EXPECT_TRUE(control->isVisibleTo(&window));
            EXPECT_EQ(control->property("controlId").toInt(), ids[i]);
            EXPECT_EQ(control->palette().color(QPalette::Base), QColor(Qt::black));
            EXPECT_EQ(control->palette().color(QPalette::Text), QColor(Qt::white));
            EXPECT_EQ(control->font().family(), g_fontChinese.family());
        }
        EXPECT_EQ(g_repeatEdit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

        // The text of a list shows white on black in the grabbed picture.
        window.show();
        g_macroList->addItem(QStringLiteral("WWWWWWWW"));
        QCoreApplication::processEvents();
        const QImage list = g_macroList->grab().toImage();
        // The list is 100 by 100, so this samples (70, 95), far below the single row of text,
        // where just the background can be.
        EXPECT_EQ(list.pixelColor(list.width() - 30, list.height() - 5), QColor(Qt::black));
        // Counts bright pixels in the top left 60 by 20, where the first row is drawn. Smoothed
        // glyph edges are darker than 200 and drop out, so the test asks for more than 20 and not
        // for an exact number.
        int white = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                white += list.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        EXPECT_GT(white, 20);

        // Leaving the page hides them; entering it again places them with the current rectangles
        // and language.
        DestroyAdvancedControls();
        EXPECT_FALSE(g_eventList->isVisibleTo(&window));
        // The added row is still there, which shows that leaving the page hides the list without
        // deleting or emptying it.
        EXPECT_EQ(g_macroList->count(), 1);
        g_controlRects[3] = {130, 60, 230, 260};
        g_englishUi = 1;
        CreateAdvancedControls(&window);
        EXPECT_EQ(g_eventList->geometry(), QRect(130, 60, 100, 200));
        EXPECT_EQ(g_eventList->font().family(), g_fontEnglish.family());
    }
    // The window took its controls with it.
    EXPECT_EQ(g_repeatEdit, nullptr);
    EXPECT_EQ(g_eventList, nullptr);
    // Later tests run in the same process and would otherwise find these rectangles.
    g_controlRects = {};
}

} // namespace
