#pragma once

#include <QString>

// The driver of the benchmark: a sound server of its own with a null sink, a generated disc
// image, then runs of the device's player process and of paplay on the same bytes, taking
// turns, while the sink's monitor is recorded. Prints the table of medians.
namespace AudioBench {

struct Options {
    int runs = 5;
    int seconds = 20;
    bool threads = false;
    // This program, started again as the device's player process.
    QString self;
};

int run(const Options& options);

} // namespace AudioBench
