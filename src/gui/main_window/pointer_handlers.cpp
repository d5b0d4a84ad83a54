// The main window's pointer handlers: the item under the pointer, what a press and a release on
// it do, and the pressed look the painter shows.
#include "gui/main_window/main_dialog.h"

#include "core/config/profile_store.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/platform/files/file_status.h"
#include "core/session/current_profile.h"
#include "core/session/send_all.h"
#include "core/skin/pointer_actions.h"
#include "gui/main_window/pointer_hints.h"
#include "gui/popups/function_menu.h"
#include "gui/popups/message_box_qt.h"

#include <QMouseEvent>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

// Pixel positions are floored: a point at 99.6 lies in the pixel column 99.
int FloorCoordinate(qreal value)
{
    const qreal floored = std::floor(value);
    if (!(floored > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (!(floored < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(floored);
}

QPoint FlooredPoint(QPointF point)
{
    return {FloorCoordinate(point.x()), FloorCoordinate(point.y())};
}

} // namespace

void CKPL_DUruvaDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_manualDrag) {
        if (event->buttons() & Qt::LeftButton)
            move(FlooredPoint(event->globalPosition()) - m_dragOffset);
        else
            m_manualDrag = false; // the release went elsewhere
        return;
    }
    OnMouseMove(FlooredPoint(event->position()));
}

void CKPL_DUruvaDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(FlooredPoint(event->position()), FlooredPoint(event->globalPosition()));
}

void CKPL_DUruvaDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(FlooredPoint(event->position()));
}

void CKPL_DUruvaDlg::ClearPressedLook()
{
    if (g_pointerPressed == 0)
        return;
    g_pointerPressed = 0;
    RepaintPage();
}

void CKPL_DUruvaDlg::OnMouseMove(QPoint point)
{
    const HoverItems hover = HitTestPage(*this, g_currentPage, point.x(), point.y());
    g_hoverMain = hover.main;
    g_hoverColour = hover.colour;
    g_hoverAdvanced = hover.advanced;
    bool changed = false;
    for (auto [value, last] :
         {std::pair{g_hoverMain, &g_lastHoverMain}, std::pair{g_hoverColour, &g_lastHoverColour},
          std::pair{g_hoverAdvanced, &g_lastHoverAdvanced}}) {
        if (value != *last) {
            *last = value;
            changed = true;
        }
    }
    if (changed) {
        RepaintPage();
        ShowPointerHints();
    }
}

void CKPL_DUruvaDlg::ShowPointerHints()
{
    const HoverItems hover{g_hoverMain, g_hoverAdvanced, g_hoverColour};
    setCursor(PointerActsOn(g_currentPage, hover) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(IconItemToolTip(g_hoverMain, g_englishUi == 1));
}

void CKPL_DUruvaDlg::OnLButtonDown(QPoint point, QPoint globalPoint)
{
    m_manualDrag = false; // a drag whose release went elsewhere is over
    // The item under the press decides, also when no move came before it.
    OnMouseMove(point);
    const uint8_t page = g_currentPage;
    const HoverItems hover{g_hoverMain, g_hoverAdvanced, g_hoverColour};
    if (PressShowsPressed(page, hover)) {
        g_pointerPressed = 1;
        RepaintPage();
    }
    if (page == PAGE_MAIN && g_functionMenuOpen == 1)
        CloseFunctionMenu();

    const PressResult result = ApplyPress(*this, page, hover, point.x());
    switch (result.step) {
    case PressStep::None:
        break;
    case PressStep::SaveProfile:
        if (const FileStatus saved = SaveProfile(g_configPath, g_curConfig); !saved) {
            ClearPressedLook();
            ShowMessageBox(ToStatus(saved));
        }
        break;
    case PressStep::SwitchPage:
        ShowPage(result.value);
        break;
    case PressStep::ImportProfile:
        ImportProfileFromFile();
        break;
    case PressStep::ExportProfile:
        ExportProfileToFile();
        break;
    case PressStep::OpenFunctionMenu:
        OpenFunctionMenu(result.value);
        break;
    case PressStep::DragWindow:
        DragWindow(globalPoint);
        return;
    case PressStep::MacroPanel:
        OnMacroPanelItem(result.value);
        break;
    }
    // The utility may have ended while a dialog of the step was up.
    if (m_destroyed)
        return;
    RepaintPage();
}

void CKPL_DUruvaDlg::OnLButtonUp(QPoint point)
{
    if (m_manualDrag) {
        m_manualDrag = false;
        return;
    }
    OnMouseMove(point);
    g_pointerPressed = 0;
    RepaintPage();

    // The item under the pointer at the release decides, whatever the press was on.
    const ReleaseResult result = DecideRelease(g_hoverMain);
    switch (result.step) {
    case ReleaseStep::None:
        break;
    case ReleaseStep::Cancel:
        ShowMessageBox(CancelToApplied(g_configPath));
        OnClose();
        break;
    case ReleaseStep::Apply:
        if (const FileStatus saved = SendAllSettings(); !saved)
            ShowMessageBox(ToStatus(saved));
        break;
    case ReleaseStep::SelectProfile:
        ShowMessageBox(SelectProfile(g_configPath, result.value));
        break;
    case ReleaseStep::Minimise:
        g_hoverMain = NO_ITEM;
        showMinimized();
        break;
    case ReleaseStep::Close:
        OnClose();
        break;
    case ReleaseStep::Reset:
        ResetToDefaults();
        break;
    case ReleaseStep::SwitchLanguage:
        SwitchLanguage(result.value);
        break;
    case ReleaseStep::OpenWebsite:
        OpenWebsite();
        break;
    }
    if (m_destroyed)
        return;
    RepaintPage();
}

void CKPL_DUruvaDlg::DragWindow(QPoint globalPoint)
{
    ClearPressedLook();
    // The window manager moves the window where it can; the release then goes to it, not here.
    if (QWindow* window = windowHandle(); window && window->startSystemMove())
        return;
    m_manualDrag = true;
    m_dragOffset = globalPoint - pos();
}
