// The first switch to each page of the main window on the shipped skin: from the press on the
// page's tab in the header to the window repainted with that page. The main page is shown as at
// start, with only the images it needs decoded. "ahead:1" lets the decoding ahead that the first
// paint starts finish first (a user's move to a tab takes longer than that); "ahead:0" is a press
// that comes before it has decoded anything, so the switch decodes the page's images itself.
//
// Target: the first switch shows within 16 ms (one frame at 60 Hz) once decoded ahead.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/main_window/main_dialog.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "gui/widgets/advanced_controls.h"
#include "shipped_skin.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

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

// Header tabs of the main, advanced and colour page.
constexpr int TAB_ITEMS[3] = {9, 10, 11};

void Click(int item)
{
    const LayoutItem& tab = g_window->m_mainItems[item];
    const QPointF point(tab.x + tab.width / 2, tab.y + tab.height / 2);
    const QPointF global = g_window->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(g_window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, {},
                        Qt::NoModifier);
    QApplication::sendEvent(g_window, &release);
}

// Runs events until the window has painted showing that page; false when it never does.
bool WaitForPage(int page)
{
    const int paints = g_counter->paints;
    for (int spins = 0; spins < 100000; ++spins) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (g_counter->paints != paints && g_currentPage == page)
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
        g_window->repaint();
        if (ahead) {
            DecodePageImagesAhead();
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

    auto window = std::make_unique<CKPL_DUruvaDlg>();
    if (!UseShippedSkin(*window, "bench_page_switch"))
        return 1;
    AllocateAdvancedControls(window.get());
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
