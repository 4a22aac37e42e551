"""Writes a game disc ripped to sound files, as rippers write them with sox: a data track, then
2 s of a quiet tone as a 32-bit float WAVE (track 2) and the same as Ogg Vorbis (track 3), at a
twentieth of full scale, well below any peak a player could scale it to. Beside them it writes
tone.raw, the tone's 16-bit samples from which both were made: the float track plays exactly
these, the Vorbis track at their level.
Usage: make_rip.py <folder>"""

import math
import os
import struct
import subprocess
import sys

RATE = 44100
AMPLITUDE = 0.05


def tone(seconds):
    """16-bit little-endian stereo, a cosine of 441 Hz, so that the first frame is not silent."""
    out = bytearray()
    for i in range(seconds * RATE):
        sample = round(AMPLITUDE * 32768 * math.cos(2 * math.pi * 441 * i / RATE))
        out += struct.pack("<hh", sample, sample)
    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    raw = os.path.join(folder, "tone.raw")
    with open(raw, "wb") as f:
        f.write(tone(2))
    with open(os.path.join(folder, "rip (Track 1).bin"), "wb") as f:
        f.write(bytes(150 * 2352))
    source = ["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", "2", "-L", raw]
    subprocess.run(source + ["-e", "floating-point", "-b", "32", os.path.join(folder, "rip (Track 2).wav")],
                   check=True)
    subprocess.run(source + [os.path.join(folder, "rip (Track 3).ogg")], check=True)
    with open(os.path.join(folder, "rip.cue"), "w") as f:
        f.write('FILE "rip (Track 1).bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
                'FILE "rip (Track 2).wav" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n'
                'FILE "rip (Track 3).ogg" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n')


if __name__ == "__main__":
    main(sys.argv[1])
