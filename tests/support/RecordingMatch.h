#pragma once

#include <QByteArray>

// How a recording of the null sink's monitor holds a piece of audio that was played into it.
//
// PipeWire mixes in cycles, and on a busy machine it now and then mixes a cycle of silence in
// place of what a stream had given it, without shifting what follows. Two recordings of the
// sink at once hold the same cycle of silence, and pacat's audio loses cycles the same way, so
// it is the server's doing, not the player's or the recorder's. A player cannot make that
// pattern: audio that comes late to the server is played late, not skipped, and a player's own
// silence does not fall on the server's cycles. So, given the server's cycle, a recording still
// holds the audio when it differs only by whole cycles of silence on the cycles' bounds, a few
// at most; more are a fault.
struct RecordingMatch {
    static constexpr int kMostDroppedCycles = 2;

    // Where the audio starts in the recording, or -1 when the recording holds no sound.
    qsizetype start = -1;
    // The first byte of the audio that the recording does not hold, or -1 when it holds all of
    // them; where it does not, this is where a plain comparison found the first difference.
    qsizetype firstDifference = 0;
    // The server's cycles of silence in the audio's place.
    int droppedCycles = 0;

    bool holds() const { return start >= 0 && firstDifference < 0; }

    // Finds audio, which should start where the recording's sound starts, and compares it with
    // what the recording holds there: byte for byte, or also cycle by cycle when cycleBytes, the
    // server's cycle in bytes, is more than 0.
    static RecordingMatch find(const QByteArray& recording, const QByteArray& audio, qsizetype cycleBytes);

    // Where the first sound starts in 16-bit stereo audio: the byte offset of its first frame
    // that is not silence, or -1 when all is silence.
    static qsizetype firstSound(const QByteArray& pcm);
};
