#include "cdaudio/AudioOutputStarter.h"

#include "cdaudio/AudioOutputFactory.h"
#include "cdaudio/AudioThread.h"
#include "cdaudio/CdAudioLog.h"
#include "cdaudio/PcmRing.h"

#include <QPluginLoader>

namespace {
// The module's name without the platform's prefix and suffix; Qt looks for it in its library
// paths, the first of which for Palvo's own modules is the program's folder.
constexpr auto kModuleName = "palvo-audio-output";

// Loaded once, in the audio thread, and kept for the rest of the run: outputs and the work that
// holds them may still end in the module's code while the program ends.
AudioOutputFactory* loadedFactory() {
    static AudioOutputFactory* const factory = []() -> AudioOutputFactory* {
        QPluginLoader loader(QString::fromLatin1(kModuleName));
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        auto* made = qobject_cast<AudioOutputFactory*>(loader.instance());
        if (!made)
            qCWarning(lcCdAudio) << "Cannot load the audio output module:" << loader.errorString();
        return made;
    }();
    return factory;
}

// The output where the copies of a starter find it; touched in the audio thread only.
struct OutputHome {
    std::shared_ptr<PcmRing> ring;
    std::unique_ptr<AudioPlayback> output;
};
} // namespace

AudioOutputStarter makeAudioOutputInAudioThread(std::shared_ptr<PcmRing> ring) {
    audioThread();
    // Whichever thread lets go of the home last, the home goes, output and all, in the audio
    // thread: with the work that holds it there, run or dropped.
    const std::shared_ptr<OutputHome> home(new OutputHome{std::move(ring), nullptr}, [](OutputHome* last) {
        runInAudioThread([home = std::shared_ptr<OutputHome>(last)] {});
    });
    runInAudioThread([home] {
        if (AudioOutputFactory* factory = loadedFactory())
            home->output = factory->make(home->ring);
    });
    return [home](quint64 session) {
        runInAudioThread([home, session] {
            if (home->output)
                home->output->start(session);
            else
                home->ring->abandon(session);
        });
    };
}
