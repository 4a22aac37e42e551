// One ConsoleWrite to a pane that holds 10 MB of text against the same write to an empty one.

#include "BenchWindow.h"
#include "Benchmarks.h"
#include "Fixtures.h"

#include "ui/Form1.h"

#include <chrono>

namespace {
constexpr qsizetype tenMegabytes = 10 * 1024 * 1024;
// The panes are cut back to their size once the writes have added this much to them.
constexpr int cutBackAfter = 64 * 1024;

BenchWindow& emptyPane() {
    static BenchWindow& window = fixture<BenchWindow>();
    return window;
}

BenchWindow& fullPane() {
    static BenchWindow& window = fixture<BenchWindow>(tenMegabytes);
    return window;
}

// Each write is a new activity line, timed alone.
void writeLines(benchmark::State& state, BenchWindow& window) {
    window.mark();
    const QString line = QStringLiteral("Loading /media/cdrom/game.bin...");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.form().ConsoleWrite(line, ActivityNewLine);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        if (window.grownSinceMark() > cutBackAfter)
            window.rewind();
    }
    window.rewind();
}
} // namespace

void addConsoleWriteBenchmarks(RatioTable& table) {
    benchmark::RegisterBenchmark("console_write/empty_pane",
                                 [](benchmark::State& state) { writeLines(state, emptyPane()); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("console_write/10MB_pane",
                                 [](benchmark::State& state) { writeLines(state, fullPane()); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    table.addRow({"One ConsoleWrite, pane of 10 MB vs empty", "console_write/10MB_pane",
                  "console_write/empty_pane", "us", 1.5});
}
