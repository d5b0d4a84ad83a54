// Rebuilding the event list of a full macro (254 events, 507 rows): the window does it after
// every edit, so the goal is a median of at most 5 ms. Once for the rows alone, once with the
// list control of the window filled from them (offscreen platform).
#include "core/macro/event_list.h"
#include "gui/widgets/event_list_box.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void FillFullMacro()
{
    g_macros = {};
    MacroRecord& record = g_macros[0];
    SetMacroName(record, u"full macro");
    record.eventCount = MACRO_MAX_EVENTS;
    for (int e = 0; e < MACRO_MAX_EVENTS; ++e) {
        // Keys of every kind of name: letters, digits, named keys and the mouse buttons.
        const uint8_t code =
            e % 10 == 9 ? uint8_t(KEY_CODE_LEFT_BUTTON + e % 3) : uint8_t(4 + e % 100);
        record.events[e] = {code, uint8_t(1 + e % 2)};
        record.delays[e] = uint16_t(15 + e * 97);
    }
    g_macroCount = 1;
}

void BM_RebuildFullEventList(benchmark::State& state)
{
    FillFullMacro();
    for (auto _ : state) {
        RebuildEventList(0);
        benchmark::DoNotOptimize(g_eventRows.data());
    }
    if (g_eventRows.size() != 2 * MACRO_MAX_EVENTS - 1)
        state.SkipWithError("the list does not hold every row");
}

void BM_ShowFullEventList(benchmark::State& state)
{
    FillFullMacro();
    QWidget window;
    window.resize(400, 400);
    auto* list = new CEditableListBox(&window);
    list->setGeometry(0, 0, 328, 284);
    window.show();
    for (auto _ : state) {
        RebuildEventList(0);
        QStringList rows;
        rows.reserve(qsizetype(g_eventRows.size()));
        for (const std::string& row : g_eventRows)
            rows.append(QString::fromStdString(row));
        list->SetRows(rows, int(rows.size()) - 1);
        QApplication::processEvents(); // the list lays out and paints its rows
    }
    if (list->count() != 2 * MACRO_MAX_EVENTS - 1)
        state.SkipWithError("the list does not hold every row");
}

} // namespace

BENCHMARK(BM_RebuildFullEventList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_ShowFullEventList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
