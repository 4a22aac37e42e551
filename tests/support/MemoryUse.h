#pragma once

#include <QString>
#include <QtGlobal>

// How much memory this process uses, for the tests that check that it does not grow.
namespace MemoryUse {

// True in a build under AddressSanitizer, which keeps freed memory in quarantine for a while:
// there the resident size says nothing about what the program holds, only the heap does.
bool underAddressSanitizer();

// Bytes handed out by the heap and not yet given back.
qint64 heapInUse();
// The resident size now, and its peak since the last resetPeak().
qint64 residentBytes();
qint64 peakResidentBytes();
// False where the peak cannot be reset.
bool resetPeak();

QString kilobytes(qint64 bytes);

} // namespace MemoryUse
