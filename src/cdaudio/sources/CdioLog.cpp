/*
 * Hands libcdio's messages to the CD audio log category, through a handler that is installed once
 * even when several threads ask together.
 */
#include "cdaudio/sources/CdioLog.h"

#include "cdaudio/CdAudioLog.h"

#include <cdio/logging.h>

#include <mutex>

namespace {
void toCategory(cdio_log_level_t level, const char message[]) {
    switch (level) {
    case CDIO_LOG_DEBUG:
    case CDIO_LOG_INFO:
        qCDebug(lcCdAudio, "libcdio: %s", message);
        break;
    // Errors land here with the warnings.
    default:
        qCWarning(lcCdAudio, "libcdio: %s", message);
        break;
    }
}
} // namespace

void routeCdioLogToCategory() {
    static std::once_flag routed;
    std::call_once(routed, [] { cdio_log_set_handler(toCategory); });
}
