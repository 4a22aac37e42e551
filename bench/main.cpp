// Palvo's benchmarks. Every figure that counts is a ratio of two medians taken in the same
// run; the absolute times are printed beside them for the record only.

#include "Benchmarks.h"
#include "Fixtures.h"

#include <QApplication>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // The windows are drawn in memory: what is measured is Palvo's own work, with no X server
    // round trips adding their noise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Defaults first, so that flags given on the command line override them.
    std::vector<std::string> defaults = {"--benchmark_repetitions=9",
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_report_aggregates_only=true"};
    std::vector<char*> args = {argv[0]};
    for (std::string& flag : defaults)
        args.push_back(flag.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    RatioTable table;
    // Memory first, while the heap holds little else; a run filtered to some benchmarks leaves it out.
    const bool filtered = std::any_of(argv + 1, argv + argc, [](const char* arg) {
        return std::string(arg).starts_with("--benchmark_filter");
    });
    if (!filtered)
        addPaneMemoryFigures(table);
    addTrackOpenFigures(table);
    addConsoleWriteBenchmarks(table);
    addPanePaintBenchmarks(table);
    addLoadCdBenchmarks(table);
    addSettingsReadBenchmarks(table);
    // The console report goes to standard error; standard output gets the table rows alone.
    table.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&table);
    releaseFixtures();
    table.printRows(std::cout);
    benchmark::Shutdown();
    return 0;
}
