"""A recording of the null sink's monitor that tells how long sound went on after a command.

  timed_recording.py record <raw> <ms>   records until SIGTERM, asking for a latency of <ms>: the
                                         audio to <raw>, and for each piece "<arrival> <bytes so
                                         far>" to <raw>.times
  timed_recording.py streams <log>       until SIGTERM, writes "<time> <event>" to <log> for each
                                         event of the server's streams, as they come
  timed_recording.py since <raw> <clock> <log>
                                         the milliseconds from the moment the last stream went
                                         (by <log>) to the moment the sink plays the recording's
                                         last sound, with the sink's clock taken from the pieces
                                         that came in the seconds up to <clock>; fails when the
                                         recording holds no sound

Times are seconds since the epoch, as `date +%s.%N` gives them.

The clock is taken while nothing plays and a second recording of a few milliseconds' latency
holds the sink to mixing that little ahead: a sink mixes as far ahead as the streams on it let
it, and a clock taken while the player's stream is on it would move with what the player lets
it mix, the very thing measured. The moment is the stream's going, not the key's sending, so
that a busy machine's delay in handing the key to the program does not count.

A sink that cannot take back what it mixed (a null sink made with norewinds=1, PipeWire's graph)
plays all it has mixed after a player stops: a player that lets it mix far ahead is heard that
much longer. The sink mixes a block when its clock reaches the block's first sample, and the
monitor gets the block at once, so the pieces of one block arrive together; the earliest arrival
of a block's first piece, less the audio recorded before it, is when the sink's clock began, and
the sink plays each sample that long after it. The latency asked for must let the monitor hand
over each block at once, and should not make the sink mix smaller blocks than the player asks
for: on PulseAudio, whose monitor hands over every block at once, a long one; on PipeWire, whose
pulse server holds a recording's audio until the latency is filled, a short one."""

import os
import signal
import subprocess
import sys
import time

BYTES_PER_SECOND = 44100 * 4
# Pieces of one block arrive together; the next block comes a cycle of the sink later.
SAME_BLOCK = 0.003
# The clock is taken from the blocks of the last seconds of the time set aside for it.
CLOCK_FROM = 2.0


def record(raw, latency_ms):
    parec = subprocess.Popen(
        ["parec", "-d", "test_sink.monitor", "--format=s16le", "--rate=44100", "--channels=2", "--raw",
         f"--latency-msec={latency_ms}"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def end(*_):
        parec.terminate()
        parec.wait()
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    total = 0
    with open(raw, "wb", buffering=0) as audio, open(raw + ".times", "w", buffering=1) as times:
        while True:
            piece = os.read(parec.stdout.fileno(), 65536)
            arrived = time.time()
            if not piece:
                end()
            audio.write(piece)
            total += len(piece)
            times.write(f"{arrived:.6f} {total}\n")


def streams(log):
    pactl = subprocess.Popen(["pactl", "subscribe"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def end(*_):
        pactl.terminate()
        pactl.wait()
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    with open(log, "w", buffering=1) as out:
        for line in pactl.stdout:
            out.write(f"{time.time():.6f} {line.strip()}\n")
    end()


def gone(log):
    """When the last sink input went, by the log of streams."""
    went = None
    with open(log) as f:
        for line in f:
            if "'remove' on sink-input" in line:
                went = float(line.split()[0])
    if went is None:
        sys.exit("no stream went")
    return went


def since(raw, clock_time, log):
    clock = float(clock_time)
    command = gone(log)
    with open(raw, "rb") as f:
        sound_ends = len(f.read().rstrip(b"\0"))
    if sound_ends == 0:
        sys.exit("the recording holds no sound")
    starts = []
    before, earlier = 0, None
    with open(raw + ".times") as f:
        for line in f:
            arrived, total = float(line.split()[0]), int(line.split()[1])
            if (earlier is None or arrived - earlier >= SAME_BLOCK) and clock - CLOCK_FROM <= arrived <= clock:
                starts.append(arrived - before / BYTES_PER_SECOND)
            before, earlier = total, arrived
    if not starts:
        sys.exit("nothing arrived in the seconds the clock was taken")
    played = min(starts) + sound_ends / BYTES_PER_SECOND
    print(round((played - command) * 1000))


if __name__ == "__main__":
    if sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "streams":
        streams(sys.argv[2])
    else:
        since(sys.argv[2], sys.argv[3], sys.argv[4])
