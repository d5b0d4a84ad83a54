// Opening the function menu on the shipped skin: from ShowFunctionMenu to the menu painted, and
// from pointing at a group row to its second-level menu painted; with decoded images kept
// between paints (the usual case) and without (the first opening after a skin change).
//
// Target: menu painted median <= 16 ms from the press (one frame at 60 Hz).
#include "core/model/function_choice.h"
#include "core/model/pointer_state.h"
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"
#include "gui/popups/function_menu.h"
#include "gui/popups/function_menu_dialogs.h"
#include "gui/skin/skin_image.h"
#include "shipped_skin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// Notes that a window has been sent a paint; the paint is over once event processing returns.
class PaintWatch : public QObject {
public:
    bool m_painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }
};

QWidget* g_window = nullptr;

// Runs events until the window has painted; false when it never does.
bool WaitForPaint(QWidget* window)
{
    PaintWatch watch;
    const QPointer<QWidget> alive(window);
    window->installEventFilter(&watch);
    for (int round = 0; round < 1000 && alive && !watch.m_painted; ++round)
        QCoreApplication::processEvents();
    if (!alive)
        return false;
    window->removeEventFilter(&watch);
    return watch.m_painted;
}

using Clock = std::chrono::steady_clock;

void SetSeconds(benchmark::State& state, Clock::time_point start)
{
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

void Close()
{
    CloseFunctionMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenMenu(benchmark::State& state)
{
    SetSkinImageCacheEnabled(state.range(0) != 0);
    for (auto _ : state) {
        const auto start = Clock::now();
        ShowFunctionMenu(g_window);
        if (!g_functionMenu || !WaitForPaint(g_functionMenu)) {
            state.SkipWithError("the menu was not painted");
            break;
        }
        SetSeconds(state, start);
        Close();
    }
    SetSkinImageCacheEnabled(true);
}
BENCHMARK(OpenMenu)
    ->ArgName("cache")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

void OpenGroup(benchmark::State& state)
{
    ShowFunctionMenu(g_window);
    CMenuDlg* menu = g_functionMenu;
    if (!menu || !WaitForPaint(menu)) {
        state.SkipWithError("the menu was not painted");
        return;
    }
    const QPoint other(menu->width() / 2, menu->RowHeight() / 2);
    const QPoint group(menu->width() / 2, (8 - 1) * menu->RowHeight() + menu->RowHeight() / 2);
    for (auto _ : state) {
        menu->PointerMovedTo(other);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto start = Clock::now();
        menu->PointerMovedTo(group);
        if (!menu->SubMenu() || !WaitForPaint(menu->SubMenu())) {
            state.SkipWithError("the second-level menu was not painted");
            break;
        }
        SetSeconds(state, start);
    }
    Close();
}
BENCHMARK(OpenGroup)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    SkinLayouts layouts;
    if (!UseShippedSkin(layouts, "bench_function_menu"))
        return 1;
    if (LoadSkinImage("/menu_mask.jpg").isNull()) {
        std::fprintf(stderr, "bench_function_menu: no menu images in %s\n", g_skinDir.c_str());
        return 1;
    }
    g_editedButtonItem = FIRST_BUTTON_BOX_ITEM + 1;
    g_popupX = 470;
    g_popupY = 242;

    auto window = std::make_unique<QWidget>();
    window->resize(1000, 660);
    window->show();
    QCoreApplication::processEvents();
    g_window = window.get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
