#pragma once

#include <QtGlobal>

// Where a disc's audio goes as it is read: the side of the read-ahead that the disc sources fill.
// The sources own this interface, so that they need nothing of the playback that reads them:
// the ring implements it.
class PcmSink {
public:
    virtual bool isCurrent(quint64 session) const = 0;
    // Appends size bytes, waiting for room; false when the session was abandoned meanwhile.
    virtual bool push(quint64 session, const char* data, qsizetype size) = 0;

protected:
    ~PcmSink() = default;
};
