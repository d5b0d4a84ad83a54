// The popups of the main window over the shipped skin: a shown stand-in main window that counts
// its paints, synthetic pointer and key events, and the state the popups read reset around each
// test.
#pragma once

#include "core/model/macro_model.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// Stands in for the main window: the owner of the popups, and what they repaint after a choice.
// Each paint records the function of the button being edited at that moment.
class OwnerWindow : public QWidget {
public:
    OwnerWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setGeometry(20, 20, 400, 300);
    }
    int m_paints = 0;
    int32_t m_functionSeen = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_paints;
        const int button = g_editedButtonItem - 25;
        if (button >= 0 && button < BUTTON_COUNT)
            m_functionSeen = g_buttonFunction[button];
    }
};

inline void SendMouse(QWidget* window, QEvent::Type type, QPoint point,
                      Qt::MouseButtons held = Qt::NoButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    if (type == QEvent::MouseButtonPress)
        held |= Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), QPointF(window->mapToGlobal(point)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

inline void MoveTo(QWidget* window, QPoint point)
{
    SendMouse(window, QEvent::MouseMove, point);
}

inline void Click(QWidget* window, QPoint point)
{
    MoveTo(window, point);
    SendMouse(window, QEvent::MouseButtonPress, point);
    SendMouse(window, QEvent::MouseButtonRelease, point);
}

inline void SendKey(QWidget* window, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

inline QImage Grab(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the area that are pure enough red to be text drawn in the highlight colour.
inline int RedPixels(const QImage& picture, QRect area)
{
    int count = 0;
    area &= picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            count += c.red() > 180 && c.green() < 70 && c.blue() < 70 ? 1 : 0;
        }
    return count;
}

inline void SetUserMacros(int count)
{
    std::lock_guard lock(g_macroMutex);
    g_macros = MacroTable{};
    for (int m = 0; m < count; ++m)
        SetMacroName(g_macros[m], u"Macro " + std::u16string(1, char16_t(u'A' + m)));
    g_macroCount = static_cast<int16_t>(count);
}

// The shipped skin in English, buttons (1, 2, 3, 5, 4, 6, 13), the stand-in main window shown.
class PopupTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_oldSkinDir = g_skinDir;
        g_skinDir = std::string(TZ608_OUTPUT_DIR) + "/skins";
        g_englishUi = 1;
        SkinLayouts layouts;
        ASSERT_TRUE(LoadMainLayout(layouts));
        ASSERT_TRUE(LoadWarningLayout());
        CreateLanguageFonts();
        const int32_t functions[] = {1, 2, 3, 5, 4, 6, 13};
        for (int b = 0; b < BUTTON_COUNT; ++b)
            g_buttonFunction[b] = functions[b];
        SetUserMacros(0);
        g_editedButtonItem = 26;
        g_popupX = 100;
        g_popupY = 200;
        g_popupBox = QRect();
        m_owner = std::make_unique<OwnerWindow>();
        m_owner->show();
        QApplication::processEvents(); // exposed, so that it can repaint at once
    }

    void TearDown() override
    {
        m_owner.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_functionNames = {};
        g_warningItems = {};
        g_warningTexts = {};
        SetUserMacros(0);
        g_functionMenuOpen = 0;
        g_skinDir = m_oldSkinDir;
    }

    std::string m_oldSkinDir;
    std::unique_ptr<OwnerWindow> m_owner;
};
