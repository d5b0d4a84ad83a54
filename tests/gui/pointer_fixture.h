// The real main window, started over the shipped config.ini and skin with a virtual mouse, and
// driven with synthetic pointer events at the places of its layout items.
#pragma once

#include "core/model/pointer_state.h"
#include "core/platform/ini/profile_file.h"
#include "core/skin/hit_test.h"
#include "core/skin/preview_thread.h"
#include "started_window.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <optional>

enum class Layout { Main, Advanced, Colour };

class PointerTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_currentPage = PAGE_MAIN;
        g_hoverMain = g_hoverAdvanced = g_hoverColour = NO_ITEM;
        g_lastHoverMain = g_lastHoverAdvanced = g_lastHoverColour = NO_ITEM;
        g_pointerPressed = 0;
        g_functionMenuOpen = 0;
        // Start makes this folder the application folder, so the file is put there first.
        // QFile::copy refuses to overwrite, which works because the folder is new for each test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TZ608_OUTPUT_DIR "/config.ini"), ConfigPath()));
        // The copy inherits the permissions of its source, so a read-only build file would leave
        // the window unable to save its profiles.
        QFile::setPermissions(ConfigPath(), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(m_window.Start());
        Dialog().show();
    }

    void TearDown() override
    {
        // The fixture's window is destroyed after TearDown, so the preview thread is stopped while
        // the window still exists.
        StopPreviewThread();
        g_currentPage = PAGE_MAIN;
        g_functionMenuOpen = 0;
    }

    CKPL_DUruvaDlg& Dialog() { return m_window.dialog; }
    QString ConfigPath() const { return m_window.folder.filePath("config.ini"); }
    std::string ConfigValue(const char* section, const char* key) const
    {
        return GetProfileString(ConfigPath().toStdString(), section, key, "", 64);
    }

    // The reference points into the dialog's own layouts, so it must not be kept beyond the
    // dialog.
    const LayoutItem& Item(Layout layout, int item)
    {
        switch (layout) {
        case Layout::Advanced:
            return Dialog().m_advancedItems[item];
        case Layout::Colour:
            return Dialog().m_colourItems[item];
        default:
            return Dialog().m_mainItems[item];
        }
    }

    // The middle of an item, checked to be where the window finds that item.
    QPointF Centre(Layout layout, int item)
    {
        const LayoutItem& rect = Item(layout, item);
        const QPointF point(rect.x + rect.width / 2, rect.y + rect.height / 2);
        // Tested against g_currentPage: an item of a page that is not showing is reported as
        // covered, although the point is still returned and the test goes on.
        const HoverItems hover = HitTestPage(Dialog(), g_currentPage, point.x(), point.y());
        const int32_t found = layout == Layout::Main       ? hover.main
                              : layout == Layout::Advanced ? hover.advanced
                                                           : hover.colour;
        EXPECT_EQ(found, item) << "item " << item << " is covered by another";
        return point;
    }

    void Send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // sendEvent runs the handlers before it returns, so a test can check their effects on the
        // next line.
        const QPointF global = Dialog().mapToGlobal(point);
        QMouseEvent event(type, point, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(&Dialog(), &event);
    }
    void Press(QPointF p) { Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    // Qt reports the buttons held after the event: the left one for a press, none for its release.
    void Release(QPointF p) { Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, {}); }
    void Move(QPointF p, Qt::MouseButtons held = {})
    {
        Send(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    void Click(QPointF p)
    {
        // The move comes first so that the window has its hover item up to date when the press
        // arrives, as with a real pointer.
        Move(p);
        Press(p);
        Release(p);
    }
    void Click(Layout layout, int item) { Click(Centre(layout, item)); }

    void GoToPage(uint8_t page)
    {
        // Page tabs are main items from 9 on, so page value 1 is reached through item 10. Nothing
        // is clicked when the page is already current.
        if (g_currentPage != page)
            Click(Layout::Main, 9 + page);
        ASSERT_EQ(g_currentPage, page);
    }

    // A point of the window that no hit test of the page finds.
    std::optional<QPointF> EmptyPoint()
    {
        const QRegion shape = Dialog().mask();
        // Tries one point in every 4 by 4 pixels, starting at (2, 2). An empty mask means an
        // unshaped window, where any point counts; otherwise the point must lie inside the shape.
        for (int y = 2; y < g_windowHeight; y += 4)
            for (int x = 2; x < g_windowWidth; x += 4) {
                const HoverItems h = HitTestPage(Dialog(), g_currentPage, x, y);
                if (h.main == NO_ITEM && h.advanced == NO_ITEM && h.colour == NO_ITEM &&
                    (shape.isEmpty() || shape.contains(QPoint(x, y))))
                    return QPointF(x, y);
            }
        return std::nullopt;
    }

    StartedWindow m_window;
};
