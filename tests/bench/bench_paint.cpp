// Painting speed on the shipped skin: a repaint after the pointer moved onto another item
// (compose the page and copy it to the window), per page, with and without keeping decoded
// images; and building the main window's outline from its mask.
//
// Targets: hover repaint median <= 4 ms per page; outline from the main mask median <= 5 ms.
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/skin/page_painter.h"
#include "gui/skin/skin_image.h"
#include "gui/skin/window_shape.h"
#include "shipped_skin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

class BenchWindow : public QWidget {
public:
    SkinLayouts m_layouts;

protected:
    void paintEvent(QPaintEvent*) override
    {
        OnPaint(this, m_layouts);
        ++m_paints;
    }

public:
    int m_paints = 0;
};

BenchWindow* g_window = nullptr;

// Two items of each page the pointer moves between: a header tab and a control of the page.
void HoverRepaint(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    SetSkinImageCacheEnabled(state.range(1) != 0);
    g_currentPage = page;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        g_hoverMain = flip ? 10 : NO_ITEM;
        g_hoverAdvanced = flip ? NO_ITEM : 8;
        g_hoverColour = flip ? NO_ITEM : 1;
        if (page == PAGE_MAIN)
            g_hoverMain = flip ? 26 : 60;
        g_window->repaint();
    }
    SetSkinImageCacheEnabled(true);
    if (g_window->m_paints == 0)
        state.SkipWithError("the window was not painted");
}
BENCHMARK(HoverRepaint)
    ->ArgNames({"page", "cache"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

void MainMaskOutline(benchmark::State& state)
{
    const QImage mask = LoadSkinImage("/main_mask.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(RegionFromMask(mask, mask.width(), mask.height()));
}
BENCHMARK(MainMaskOutline)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    auto window = std::make_unique<BenchWindow>();
    if (!UseShippedSkin(window->m_layouts, "bench_paint"))
        return 1;
    if (LoadSkinImage("/main_mask.jpg").isNull()) {
        std::fprintf(stderr, "bench_paint: no main mask in %s\n", g_skinDir.c_str());
        return 1;
    }
    OnEraseBkgnd(window.get());
    ShapeMainWindow(window.get(), ReadMainOutline());
    window->show();
    QCoreApplication::processEvents();
    g_window = window.get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
