#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

// Holds the figures of one run against each other in pairs. It reports like the console
// reporter and keeps the median of every benchmark's repetitions; each row of the table is
// the median of one benchmark over the median of another, both measured in this same run.
class RatioTable : public benchmark::ConsoleReporter {
public:
    struct Row {
        std::string what;
        std::string measured;
        std::string baseline;
        // Figures are printed in this unit; "ns/byte" divides each time by the bytes that
        // its benchmark reports in its counter "bytes".
        std::string unit;
        double target;
    };

    // Two figures measured outside the benchmarks, such as memory, held against each other the
    // same way.
    struct Figures {
        std::string what;
        double measured;
        double baseline;
        std::string unit;
        double target;
    };

    RatioTable();

    void addRow(Row row);
    void addFigures(Figures figures);
    void ReportRuns(const std::vector<Run>& runs) override;

    // One line a row, tab-separated: what, measured figure, baseline figure, unit, target.
    // Rows whose benchmarks did not run are left out.
    void printRows(std::ostream& out) const;

private:
    std::vector<Row> m_rows;
    std::vector<Figures> m_figures;
    std::map<std::string, double> m_medianSeconds;
    std::map<std::string, double> m_bytes;
};
