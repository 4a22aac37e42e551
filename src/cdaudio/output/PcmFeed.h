#pragma once

#include <QByteArray>
#include <QtGlobal>

// The side of the read-ahead that the audio output plays from. The output owns this interface,
// so that it needs nothing of the playback that makes it: the ring implements it.
class PcmFeed {
public:
    // Abandons session if it is still the current one.
    virtual void abandon(quint64 session) = 0;
    virtual bool isCurrent(quint64 session) const = 0;
    // Takes up to most bytes; empty when nothing is buffered or the session is over.
    virtual QByteArray take(quint64 session, qsizetype most) = 0;
    virtual qsizetype buffered(quint64 session) const = 0;
    // True once no more audio will come for session: it was finished or abandoned.
    virtual bool isFinished(quint64 session) const = 0;

protected:
    ~PcmFeed() = default;
};
