#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class PcmRing;

// Starts a session of the ring on the system's audio output, from any thread, at once.
using AudioOutputStarter = std::function<void(quint64 session)>;

// Makes an output for ring in the audio thread, starting the thread if need be (from the
// user-interface thread), and returns its starter. The first output loads the audio output
// module there, so that neither start-up nor the user-interface thread ever waits for the sound
// system's libraries. The output is made, used and deleted in the audio thread alone; it goes
// once the last copy of the starter has gone. Without the module every session is abandoned as
// soon as it starts, as it is when the system has no audio output.
AudioOutputStarter makeAudioOutputInAudioThread(std::shared_ptr<PcmRing> ring);
