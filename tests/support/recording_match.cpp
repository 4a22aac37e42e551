// Whether a recording of the null sink's monitor holds a piece of an audio file, for the
// end-to-end scripts; the rule is RecordingMatch's.
//   recording_match RECORDING AUDIO FROM BYTES CYCLE_BYTES
// compares BYTES bytes of AUDIO from its byte FROM with the recording, allowing for the server's
// cycles of silence where CYCLE_BYTES is more than 0. When the recording holds them, prints the
// byte where they start in it and exits 0; otherwise says where they differ, and exits 1; 2 when
// a file cannot be read.
#include "support/RecordingMatch.h"

#include <QFile>

#include <cstdio>

namespace {
bool readFile(const char* path, qint64 from, qint64 bytes, QByteArray& into) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from)) {
        std::fprintf(stderr, "recording_match: %s cannot be read\n", path);
        return false;
    }
    into = bytes < 0 ? file.readAll() : file.read(bytes);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: recording_match RECORDING AUDIO FROM BYTES CYCLE_BYTES\n");
        return 2;
    }
    QByteArray recording;
    QByteArray audio;
    if (!readFile(argv[1], 0, -1, recording) ||
        !readFile(argv[2], QByteArray(argv[3]).toLongLong(), QByteArray(argv[4]).toLongLong(), audio))
        return 2;
    const RecordingMatch match = RecordingMatch::find(recording, audio, QByteArray(argv[5]).toLongLong());
    if (match.start < 0) {
        std::fprintf(stderr, "%s holds no sound\n", argv[1]);
        return 1;
    }
    if (!match.holds()) {
        std::fprintf(stderr, "%s differs from the audio at its byte %lld, the audio starting at byte %lld\n",
                     argv[1], qlonglong(match.firstDifference), qlonglong(match.start));
        return 1;
    }
    std::fprintf(stderr, "%s holds the audio from byte %lld", argv[1], qlonglong(match.start));
    if (match.droppedCycles > 0)
        std::fprintf(stderr, ", with %d of the server's cycles of silence in its place", match.droppedCycles);
    std::fprintf(stderr, "\n");
    std::printf("%lld\n", qlonglong(match.start));
    return 0;
}
