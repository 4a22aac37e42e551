// Painting the activity pane, scrolled to its end as every write leaves it, when its text holds
// 100 MB against one that holds a little more than it shows.

#include "BenchWindow.h"
#include "Benchmarks.h"

#include "ui/pane/ConsolePane.h"
#include "ui/windows/Form1.h"

namespace {
// A window of its own whose pane holds one session of lines; with the screenful below it holds
// a little more than it shows.
constexpr qsizetype oneSession = 1;

void paint(benchmark::State& state, qsizetype paneCharacters) {
    BenchWindow& window = benchWindow(paneCharacters);
    // Both panes show the same rows, since drawing costs what the rows in view hold.
    for (int line = 0; line < 30; ++line)
        window.form().ConsoleWrite(QStringLiteral("Loading /media/cdrom/game.bin...done"), ActivityNewLine);
    BenchWindow::settle();
    QWidget* shown = window.activityPane().viewport();
    for (auto _ : state)
        shown->repaint();
}

void addPanePaint(const char* name, qsizetype paneCharacters) {
    benchmark::RegisterBenchmark(name, [paneCharacters](benchmark::State& state) {
        paint(state, paneCharacters);
    })->Unit(benchmark::kMicrosecond);
}
} // namespace

void addPanePaintBenchmarks(RatioTable& table) {
    addPanePaint("pane_paint/one_screen", oneSession);
    addPanePaint("pane_paint/100MB_pane", hundredMegabytes);
    table.addRow({"Painting the activity pane, 100 MB of text vs one screen", "pane_paint/100MB_pane",
                  "pane_paint/one_screen", "us", 1.2});
}
