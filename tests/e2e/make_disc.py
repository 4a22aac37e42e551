"""Writes a game disc image as rips are made, one file a track, with three audio tracks of 20 s
in all: track 2 of 8 s; track 3 of 4 s after a 2 s PREGAP that the sheet alone gives; track 4 of
4 s after a 2 s gap of silence stored in its file (INDEX 00). Every frame of the tracks differs
from silence and from its neighbours, so that a frame dropped, repeated or moved shows. Beside
the image it writes expected.raw: what a player of the disc gives, from the first frame of
track 2 to the last of track 4, gaps included.
Usage: make_disc.py <folder>"""

import os
import struct
import sys

RATE = 44100
SECTOR_BYTES = 2352
SECTOR_FRAMES = SECTOR_BYTES // 4


def frames(track, seconds):
    """16-bit little-endian stereo; both samples odd, so never silent."""
    out = bytearray()
    for i in range(seconds * RATE):
        h = (i * 2654435761 + track * 40503) & 0xFFFFFFFF
        left = ((h >> 16) | 1) - 32768
        right = ((h & 0xFFFF) | 1) - 32768
        out += struct.pack("<hh", left, right)
    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    silence = bytes(2 * RATE * 4)
    track2, track3, track4 = frames(2, 8), frames(3, 4), frames(4, 4)
    files = {
        "disc (Track 1).bin": bytes(150 * SECTOR_BYTES),
        "disc (Track 2).bin": track2,
        "disc (Track 3).bin": track3,
        "disc (Track 4).bin": silence + track4,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "disc.cue"), "w") as f:
        f.write('FILE "disc (Track 1).bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n'
                'FILE "disc (Track 2).bin" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n'
                'FILE "disc (Track 3).bin" BINARY\n  TRACK 03 AUDIO\n    PREGAP 00:02:00\n'
                '    INDEX 01 00:00:00\n'
                'FILE "disc (Track 4).bin" BINARY\n  TRACK 04 AUDIO\n    INDEX 00 00:00:00\n'
                '    INDEX 01 00:02:00\n')
    with open(os.path.join(folder, "expected.raw"), "wb") as f:
        f.write(track2 + silence + track3 + silence + track4)


if __name__ == "__main__":
    main(sys.argv[1])
