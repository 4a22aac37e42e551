#pragma once

#include "RatioTable.h"

// Each adds its benchmarks and the table rows that hold them against each other.
void addConsoleWriteBenchmarks(RatioTable& table);
void addLoadCdBenchmarks(RatioTable& table);
void addSettingsReadBenchmarks(RatioTable& table);
