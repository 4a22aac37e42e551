#include "support/RecordingMatch.h"

#include <QByteArrayView>

#include <algorithm>

namespace {
constexpr qsizetype kFrameBytes = 4;

// The offset of the first byte in which heard differs from audio, or -1; heard may be shorter.
qsizetype differsAt(QByteArrayView heard, QByteArrayView audio) {
    const qsizetype size = std::min(heard.size(), audio.size());
    const auto [atHeard, atAudio] = std::mismatch(heard.begin(), heard.begin() + size, audio.begin());
    if (atHeard != heard.begin() + size)
        return atHeard - heard.begin();
    return heard.size() < audio.size() ? heard.size() : -1;
}

bool silent(QByteArrayView pcm) {
    return std::all_of(pcm.begin(), pcm.end(), [](char byte) { return byte == 0; });
}

QByteArrayView within(const QByteArray& recording, qsizetype at, qsizetype size) {
    if (at >= recording.size())
        return {};
    return QByteArrayView(recording).sliced(at, std::min(size, recording.size() - at));
}

// Compares cycle by cycle from start, a bound of the server's cycles: each cycle holds the audio
// or is silence in its place.
RecordingMatch byCycles(const QByteArray& recording, const QByteArray& audio, qsizetype start,
                        qsizetype cycleBytes) {
    RecordingMatch match;
    match.start = start;
    for (qsizetype at = 0; at < audio.size(); at += cycleBytes) {
        const qsizetype size = std::min(cycleBytes, audio.size() - at);
        const QByteArrayView heard = within(recording, start + at, size);
        const qsizetype differs = differsAt(heard, QByteArrayView(audio).sliced(at, size));
        if (differs < 0)
            continue;
        if (heard.size() == size && silent(heard) &&
            ++match.droppedCycles <= RecordingMatch::kMostDroppedCycles)
            continue;
        match.firstDifference = at + differs;
        return match;
    }
    match.firstDifference = -1;
    return match;
}
} // namespace

RecordingMatch RecordingMatch::find(const QByteArray& recording, const QByteArray& audio,
                                    qsizetype cycleBytes) {
    const qsizetype heard = firstSound(recording);
    const qsizetype own = firstSound(audio);
    RecordingMatch plain;
    if (heard < 0 || own < 0 || heard < own)
        return plain;
    plain.start = heard - own;
    plain.firstDifference = differsAt(within(recording, plain.start, audio.size()), audio);
    if (plain.holds() || cycleBytes <= 0)
        return plain;
    // When the first cycles were the ones lost, the audio started that many cycles earlier.
    for (int lost = 0; lost <= kMostDroppedCycles; ++lost) {
        const qsizetype start = plain.start - lost * cycleBytes;
        if (start < 0 || start % cycleBytes != 0)
            continue;
        const RecordingMatch cycles = byCycles(recording, audio, start, cycleBytes);
        if (cycles.holds())
            return cycles;
    }
    return plain;
}

qsizetype RecordingMatch::firstSound(const QByteArray& pcm) {
    for (qsizetype at = 0; at + 1 < pcm.size(); at += 2)
        if (pcm[at] != 0 || pcm[at + 1] != 0)
            return at - at % kFrameBytes;
    return -1;
}
