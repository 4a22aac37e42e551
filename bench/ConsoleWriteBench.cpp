// One ConsoleWrite to panes that hold 10 MB and 100 MB of text against the same write to an
// empty one.

#include "BenchWindow.h"
#include "Benchmarks.h"

#include "ui/windows/Form1.h"

#include <chrono>

namespace {
// Each write is a new activity line, timed alone.
void writeLines(benchmark::State& state, qsizetype paneCharacters) {
    BenchWindow& window = benchWindow(paneCharacters);
    const QString line = QStringLiteral("Loading /media/cdrom/game.bin...");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.form().ConsoleWrite(line, ActivityNewLine);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        window.rewind();
    }
}

void addConsoleWrite(const char* name, qsizetype paneCharacters) {
    benchmark::RegisterBenchmark(
        name, [paneCharacters](benchmark::State& state) { writeLines(state, paneCharacters); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
} // namespace

void addConsoleWriteBenchmarks(RatioTable& table) {
    addConsoleWrite("console_write/empty_pane", 0);
    addConsoleWrite("console_write/10MB_pane", tenMegabytes);
    addConsoleWrite("console_write/100MB_pane", hundredMegabytes);
    table.addRow({"One ConsoleWrite, pane of 10 MB vs empty", "console_write/10MB_pane",
                  "console_write/empty_pane", "us", 1.1});
    table.addRow({"One ConsoleWrite, pane of 100 MB vs empty", "console_write/100MB_pane",
                  "console_write/empty_pane", "us", 1.2});
}
