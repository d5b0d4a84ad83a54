// Painting the main window: the painter composes the current page; a repaint on the advanced
// page leaves the child controls alone.
#include "gui/main_window/main_dialog.h"

#include "core/model/pointer_state.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/window_shape.h"

#include <QTimer>

void CKPL_DUruvaDlg::paintEvent(QPaintEvent*)
{
    OnPaint(this, *this);
    if (m_painted)
        return;
    m_painted = true;
    // The first paint decoded only what it showed; the rest follows once it is on screen, unless
    // the utility is ending by then.
    QTimer::singleShot(0, this, [this] {
        if (!m_destroyed)
            DecodePageImagesAhead(*this);
    });
}

void CKPL_DUruvaDlg::RepaintPage()
{
    // On the advanced page the picture is not painted over the child controls.
    if (g_currentPage == PAGE_ADVANCED)
        update(g_repaintRegion);
    else
        update();
}
