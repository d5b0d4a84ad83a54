// From a press on a DPI cell of the main window to the window repainted with the new step: the
// synthetic press goes through the window's own handler, then the event loop runs until the
// paint has happened.
//
// Target: median <= 4 ms.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/main_window/main_dialog.h"
#include "gui/skin/window_shape.h"
#include "shipped_skin.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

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

CKPL_DUruvaDlg* g_window = nullptr;
PaintCounter* g_counter = nullptr;

void Send(QEvent::Type type, QPointF point, Qt::MouseButtons held)
{
    QMouseEvent event(type, point, g_window->mapToGlobal(point), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(g_window, &event);
}

QPointF CellCentre(int item)
{
    const LayoutItem& cell = g_window->m_mainItems[item];
    return QPointF(cell.x + cell.width / 2, cell.y + cell.height / 2);
}

void PressOnDpiCell(benchmark::State& state)
{
    // Steps 3 and 8 of level 1, in turn, so that every press changes the picture.
    const QPointF cells[] = {CellCentre(FIRST_DPI_CELL_ITEM + 12 + 3),
                             CellCentre(FIRST_DPI_CELL_ITEM + 12 + 8)};
    int turn = 0;
    for (auto _ : state) {
        const QPointF point = cells[turn ^= 1];
        const int paints = g_counter->paints;
        Send(QEvent::MouseButtonPress, point, Qt::LeftButton);
        for (int spins = 0; g_counter->paints == paints; ++spins) {
            if (spins == 100000) {
                state.SkipWithError("the window was not repainted");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        state.PauseTiming();
        Send(QEvent::MouseButtonRelease, point, {});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (g_dpiSet[1] != 3 && g_dpiSet[1] != 8)
        state.SkipWithError("the press did not reach the DPI cell");
}
BENCHMARK(PressOnDpiCell)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    auto window = std::make_unique<CKPL_DUruvaDlg>();
    if (!UseShippedSkin(*window, "bench_pointer"))
        return 1;
    ShapeMainWindow(window.get());
    PaintCounter counter;
    window->installEventFilter(&counter);
    window->show();
    QCoreApplication::processEvents();
    g_window = window.get();
    g_counter = &counter;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
