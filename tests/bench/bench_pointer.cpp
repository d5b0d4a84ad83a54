// From a press on a DPI cell of the main window to the window repainted with the new step: the
// synthetic press goes through the window's own handler, then the event loop runs until the
// paint has happened.
//
// Target: median <= 4 ms.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/pointer_actions.h"
#include "shown_window.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

ShownWindow g_shown;

void PressOnDpiCell(benchmark::State& state)
{
    // Steps 3 and 8 of level 1, in turn, so that every press changes the picture.
    const QPointF cells[] = {g_shown.Centre(FIRST_DPI_CELL_ITEM + 12 + 3),
                             g_shown.Centre(FIRST_DPI_CELL_ITEM + 12 + 8)};
    int turn = 0;
    for (auto _ : state) {
        const QPointF point = cells[turn ^= 1];
        const int paints = g_shown.counter.paints;
        g_shown.Send(QEvent::MouseButtonPress, point, Qt::LeftButton);
        for (int spins = 0; g_shown.counter.paints == paints; ++spins) {
            if (spins == 100000) {
                state.SkipWithError("the window was not repainted");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        state.PauseTiming();
        g_shown.Send(QEvent::MouseButtonRelease, point, {});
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

    if (!g_shown.Show("bench_pointer", false))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shown.window.reset(); // before the application goes
    return 0;
}
