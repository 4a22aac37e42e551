#pragma once

#include <QtGlobal>

// One audio output as the CD audio device drives it: the sound server's connection and one
// stream a Play. Every call returns at once, from any thread, whatever the sound server does: it
// asks the server and goes, and the output carries on in a thread of its own. What goes wrong is
// logged, and a session that cannot be played is abandoned.
class AudioPlayback {
public:
    virtual ~AudioPlayback() = default;
    // At each Open: keeps a connection that is alive, or connects afresh, so that a server that
    // came back or started only now is found.
    virtual void connect() = 0;
    // Plays session of the output's feed from its start, ending whatever played before.
    virtual void start(quint64 session) = 0;
    // Ends at once the stream of a session that is over, so that the sink falls silent.
    virtual void silence() = 0;
};
