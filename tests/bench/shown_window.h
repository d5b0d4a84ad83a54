// The main window on the shipped skin, shaped and shown on the offscreen platform, with a count
// of its paints: for the benchmarks that press on it and wait for the repaint.
#pragma once

#include "core/skin/skin_layout.h"
#include "gui/main_window/main_dialog.h"
#include "gui/skin/window_shape.h"
#include "gui/widgets/advanced_controls.h"
#include "shipped_skin.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

// Counts the paints of the window it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct ShownWindow {
    std::unique_ptr<CKPL_DUruvaDlg> window;
    PaintCounter counter;

    // Shows the window as start-up does; with the advanced page's controls when asked. False,
    // having said why, when the build has no skin.
    bool Show(const char* program, bool advancedControls)
    {
        window = std::make_unique<CKPL_DUruvaDlg>();
        if (!UseShippedSkin(*window, program))
            return false;
        if (advancedControls)
            AllocateAdvancedControls(window.get());
        ShapeMainWindow(window.get(), ReadMainOutline());
        window->installEventFilter(&counter);
        window->show();
        QCoreApplication::processEvents();
        return true;
    }

    // The middle of an item of the main layout, in the window.
    QPointF Centre(int item) const
    {
        const LayoutItem& box = window->m_mainItems[item];
        return QPointF(box.x + box.width / 2, box.y + box.height / 2);
    }

    // A left-button event at `point` of the window, through its own handler.
    void Send(QEvent::Type type, QPointF point, Qt::MouseButtons held)
    {
        QMouseEvent event(type, point, window->mapToGlobal(point), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }
};
