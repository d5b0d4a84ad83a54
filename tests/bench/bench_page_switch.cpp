// The first switch to each page of the main window on the shipped skin: from the press on the
// page's tab in the header to the window repainted with that page. The main page is shown as at
// start, with only the images it needs decoded. "ahead:1" lets the decoding ahead that the first
// paint starts finish first (a user's move to a tab takes longer than that); "ahead:0" is a press
// that comes before it has decoded anything, so the switch decodes the page's images itself.
//
// Target: the first switch shows within 16 ms (one frame at 60 Hz) once decoded ahead.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"
#include "shown_window.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

ShownWindow g_shown;

// Header tabs of the main, advanced and colour page.
constexpr int TAB_ITEMS[3] = {9, 10, 11};

void Click(int item)
{
    const QPointF point = g_shown.Centre(item);
    g_shown.Send(QEvent::MouseButtonPress, point, Qt::LeftButton);
    g_shown.Send(QEvent::MouseButtonRelease, point, {});
}

// Runs events until the window has painted showing that page; false when it never does.
bool WaitForPage(int page)
{
    const int paints = g_shown.counter.paints;
    for (int spins = 0; spins < 100000; ++spins) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (g_shown.counter.paints != paints && g_currentPage == page)
            return true;
    }
    return false;
}

void FirstPageSwitch(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    const bool ahead = state.range(1) != 0;
    for (auto _ : state) {
        // The main page as at start: nothing else decoded.
        if (g_currentPage != PAGE_MAIN) {
            Click(TAB_ITEMS[PAGE_MAIN]);
            if (!WaitForPage(PAGE_MAIN)) {
                state.SkipWithError("the main page did not come back");
                return;
            }
        }
        SetSkinImageCacheEnabled(false);
        SetSkinImageCacheEnabled(true);
        g_shown.window->repaint();
        if (ahead) {
            DecodePageImagesAhead(*g_shown.window);
            FinishDecodingAhead();
        }

        const auto start = Clock::now();
        Click(TAB_ITEMS[page]);
        if (!WaitForPage(page)) {
            state.SkipWithError("the page was not shown");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(FirstPageSwitch)
    ->ArgNames({"page", "ahead"})
    ->ArgsProduct({{PAGE_ADVANCED, PAGE_COLOUR}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    if (!g_shown.Show("bench_page_switch", true))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shown.window.reset(); // before the application goes
    return 0;
}
