/*
 * Reports benchmarks as the console reporter does while collecting their medians, then prints
 * chosen pairs of them side by side. ReportRuns() fills two maps under the benchmark's name, and
 * printRows() looks the names up, so it has to come after the run.
 */
#include "RatioTable.h"

#include <cstdio>

namespace {
// A unit other than the two tested gives microseconds: 0.002 s becomes 2 for "ms" and 2000 for
// "us".
double inUnit(double seconds, double bytes, const std::string& unit) {
    if (unit == "ns/byte")
        return seconds * 1e9 / bytes;
    if (unit == "ms")
        return seconds * 1e3;
    return seconds * 1e6;
}
} // namespace

RatioTable::RatioTable() : benchmark::ConsoleReporter(OO_Tabular) {}

void RatioTable::addRow(Row row) {
    m_rows.push_back(std::move(row));
}

void RatioTable::addFigures(Figures figures) {
    m_figures.push_back(std::move(figures));
}

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Medians exist only for repeated benchmarks; without repetitions nothing is stored.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred)
            continue;
        const std::string& name = run.run_name.function_name;
        // The time comes in the run's own unit: 1500 us / 1e6 = 0.0015 s.
        m_medianSeconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        const auto bytes = run.counters.find("bytes");
        // Stored for each median, counter or not, so that at() in printRows() finds it.
        m_bytes[name] = bytes == run.counters.end() ? 1.0 : double(bytes->second);
    }
}

void RatioTable::printRows(std::ostream& out) const {
    for (const Row& row : m_rows) {
        const auto measured = m_medianSeconds.find(row.measured);
        const auto baseline = m_medianSeconds.find(row.baseline);
        if (measured == m_medianSeconds.end() || baseline == m_medianSeconds.end())
            continue;
        char figures[128];
        std::snprintf(figures, sizeof figures, "%.4g\t%.4g",
                      inUnit(measured->second, m_bytes.at(row.measured), row.unit),
                      inUnit(baseline->second, m_bytes.at(row.baseline), row.unit));
        out << row.what << '\t' << figures << '\t' << row.unit << '\t' << row.target << '\n';
    }
    for (const Figures& figures : m_figures) {
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "%.4g\t%.4g", figures.measured, figures.baseline);
        out << figures.what << '\t' << numbers << '\t' << figures.unit << '\t' << figures.target << '\n';
    }
}
