#pragma once

#include "RatioTable.h"

#include <QtGlobal>

// Pane sizes in characters, as the program counts its text.
constexpr qsizetype tenMegabytes = qsizetype(10) * 1024 * 1024;
constexpr qsizetype hundredMegabytes = qsizetype(100) * 1024 * 1024;

// Each adds its benchmarks and the table rows that hold them against each other.
void addConsoleWriteBenchmarks(RatioTable& table);
void addPanePaintBenchmarks(RatioTable& table);
void addLoadCdBenchmarks(RatioTable& table);
void addSettingsReadBenchmarks(RatioTable& table);
// Measured at once, before the benchmarks run, and added to the table as figures.
void addPaneMemoryFigures(RatioTable& table);
void addTrackOpenFigures(RatioTable& table);
