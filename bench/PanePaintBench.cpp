// Painting the activity pane, scrolled to its end as every write leaves it, when its text holds
// 100 MB against one that holds a little more than it shows.

#include "BenchWindow.h"
#include "Benchmarks.h"

#include "ui/ConsolePane.h"

namespace {
// A start-up report and this much more fill the pane's rows.
constexpr qsizetype oneScreen = 400;

void paint(benchmark::State& state, qsizetype paneCharacters) {
    QWidget* shown = benchWindow(paneCharacters).activityPane().viewport();
    for (auto _ : state)
        shown->repaint();
}

void add(const char* name, qsizetype paneCharacters) {
    benchmark::RegisterBenchmark(name, [paneCharacters](benchmark::State& state) {
        paint(state, paneCharacters);
    })->Unit(benchmark::kMicrosecond);
}
} // namespace

void addPanePaintBenchmarks(RatioTable& table) {
    add("pane_paint/one_screen", oneScreen);
    add("pane_paint/100MB_pane", hundredMegabytes);
    table.addRow({"Painting the activity pane, 100 MB of text vs one screen", "pane_paint/100MB_pane",
                  "pane_paint/one_screen", "us", 1.2});
}
