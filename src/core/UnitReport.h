#pragma once

#include <QString>

#include <array>

// The start-up report on the emulated Saturn units. No unit is emulated yet, so each
// result is fixed; the SH2 unit always fails.
struct UnitReportRow {
    const char* activity;
    const char* status;
    const char* result;
    bool countsAsFailure;
};

inline constexpr std::array<UnitReportRow, 5> unitReport{{
    {"Saturn Control Unit (SCU)", "SCU communication -->", "GO", false},
    {"SH2 emulation", "SH2 communication -->", "FAIL", true},
    {"VDP 1", "VDP 1 communication -->", "GO", false},
    {"VDP 2", "VDP 2 communication -->", "GO", false},
    {"Sound", "Sound communication -->", "GO", false},
}};

class Console;

// Writes a line on each unit into both panes, one write at a time in the start-up's order, and
// returns how many units failed.
int writeUnitReport(Console& console);

// The status line that closes the report.
QString initSummaryText(int failures);
