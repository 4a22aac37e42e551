#include "cdaudio/CueTimings.h"

#include <libcue.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace CueTimings {

namespace {
struct CdDeleter {
    void operator()(Cd* cd) const { cd_delete(cd); }
};
using ParsedSheet = std::unique_ptr<Cd, CdDeleter>;

ParsedSheet parsed(const QByteArray& sheet) {
    // libcue's parser keeps its state in globals: one sheet at a time in the whole program.
    static std::mutex parser;
    std::lock_guard lock(parser);
    return ParsedSheet(cue_parse_string(sheet.constData()));
}
} // namespace

std::optional<QList<Track>> read(const QByteArray& plainSheet) {
    const ParsedSheet cd = parsed(plainSheet);
    if (!cd)
        return std::nullopt;
    QList<Track> tracks;
    for (int i = 1; i <= cd_get_ntrack(cd.get()); ++i) {
        const ::Track* track = cd_get_track(cd.get(), i);
        Track read;
        read.audio = track_get_mode(track) == MODE_AUDIO;
        read.index0 = track_get_index(track, 0);
        read.index1 = track_get_index(track, 1);
        // libcue counts the span from INDEX 00 to INDEX 01 as a pregap too; only a PREGAP line
        // is silence that no file holds.
        if (read.index0 < 0)
            read.pregap = std::max(track_get_zero_pre(track), 0L);
        tracks.append(read);
    }
    return tracks;
}

} // namespace CueTimings
