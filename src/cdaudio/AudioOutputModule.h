#pragma once

class AudioOutputFactory;

// The audio output module, palvo-audio-output, loaded once from the program's own folder and
// kept for the rest of the run. Its metadata is read and its interface checked before any of its
// code runs: a module that is missing or of another kind gives one warning, and null, for good.
// Loading it waits for the disc and for the dynamic loader: call it off the user-interface thread.
AudioOutputFactory* audioOutputModule();
