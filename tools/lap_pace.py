#!/usr/bin/env python3
"""Times one lap of the animation in tarvik-headless --realtime.

Builds a game directory with a sample oval, plays a whole lap with sound on,
and compares the lap's duration in the tone log (from the first tone of the
first frame to the first tone of the frame after the lap) with the sum of the
waits the frames ask for. The difference is what drawing, presenting and the
pauses themselves add.

usage: tools/lap_pace.py [--headless PATH] [--game 0|1] [--records N] [--demo]

--demo plays Daytona of the sample game of `tarvik-lp demo` (found beside
tarvik-headless) instead of the built oval.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

EXECUTABLES = {0: "indycar.exe", 1: "nascar.exe"}
TRACKS = {0: "indy", 1: "daytona"}  # key "e" in both menus
LP_FILES = ["maxpanic", "maxrace", "minpanic", "minrace", "pace", "pass1", "pass2", "pit", "race"]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def ceil_nearest(x):
    """Rounds to nearest, halves up."""
    whole = math.floor(x)
    return int(whole) + (1 if x - whole >= 0.5 else 0)


def oval(n):
    """Raw speeds and positions: two straights at 215 mph, two turns down to 150."""
    records = []
    for i in range(n):
        phase = (i % (n // 2)) / (n // 2)  # each half: a straight, then a turn
        if phase < 0.5:
            mph, pos = 215.0, 40000
        else:
            mph = 150.0 + 65.0 * abs(math.cos(math.pi * (phase - 0.5) * 2))
            pos = 40000 - int(90000 * math.sin(math.pi * (phase - 0.5) * 2))
        records.append((round(mph / 0.0017), 0, pos))
    return records


def frame_wait_ms(raw, game):
    speed = f32(raw * 0.0017)
    if speed <= 0:
        return 0
    t = 3.25 / (speed * 1.6093 / 3.6)
    return (9 if game == 0 else 7) * ceil_nearest(t * 100)


def build_game(root, game, records):
    with open(os.path.join(root, EXECUTABLES[game]), "wb") as f:
        f.write(b"MZ")
    os.makedirs(os.path.join(root, "tarvik"))
    track = os.path.join(root, "tracks", TRACKS[game])
    os.makedirs(track)
    with open(os.path.join(track, TRACKS[game] + ".txt"), "wb") as f:
        f.write(b"track\r\n")
    data = struct.pack("<i", len(records)) + b"".join(struct.pack("<3i", *r) for r in records)
    for name in LP_FILES:
        with open(os.path.join(track, name + ".lp"), "wb") as f:
            f.write(data)
    return os.path.join(root, "tarvik")


def demo_game(root, headless):
    """The sample game of tarvik-lp; its Daytona race line is the lap played."""
    lp = os.path.join(os.path.dirname(os.path.abspath(headless)), "tarvik-lp")
    subprocess.run([lp, "demo", os.path.join(root, "game")], check=True, capture_output=True)
    with open(os.path.join(root, "game", "tracks", "daytona", "race.lp"), "rb") as f:
        data = f.read()
    n = struct.unpack_from("<i", data)[0]
    records = [struct.unpack_from("<3i", data, 4 + 12 * i) for i in range(n)]
    return os.path.join(root, "game", "tarvik"), records


def frame_starts(log):
    """Times of the first tone of each frame; the editor's signals sound above 600 Hz."""
    starts, previous = [], 0
    for line in log.splitlines():
        ms, hz = (int(v) for v in line.split())
        if hz >= 600:
            continue
        if hz != 0 and previous == 0:
            starts.append(ms)
        previous = hz
    return starts


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--headless", default=os.path.join(here, "..", "build", "tarvik-headless"))
    parser.add_argument("--game", type=int, choices=[0, 1], default=0)
    parser.add_argument("--records", type=int, default=500)
    parser.add_argument("--demo", action="store_true")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as root:
        if args.demo:
            program, records = demo_game(root, args.headless)
            args.game, args.records = 2, len(records)
        else:
            records = oval(args.records)
            program = build_game(root, args.game, records)
        expected = sum(frame_wait_ms(r[0], args.game) for r in records)
        tones = os.path.join(root, "tones.txt")
        # Track (the sample's has TXT exports too: load the LP files),
        # animation for a lap and a bit, then out without saving.
        keys = "e %sENTER WAIT %d ESC ESC ESC\n" % ("l " if args.demo else "", expected * 21 // 20 + 2000)
        run = subprocess.run([os.path.abspath(args.headless), "--realtime", "--keys", "-", "--tones", tones],
                             cwd=program, input=keys, capture_output=True, text=True)
        if run.returncode not in (0, 3) or not os.path.exists(tones):
            sys.exit("tarvik-headless failed (%d): %s" % (run.returncode, run.stderr.strip()))
        with open(tones) as f:
            starts = frame_starts(f.read())
    if len(starts) <= args.records:
        sys.exit("the tone log holds %d frames, fewer than a lap of %d" % (len(starts), args.records))
    measured = starts[args.records] - starts[0]
    ratio = measured / expected
    print("records %d, game %d" % (args.records, args.game))
    print("sum of waits %d ms, lap measured %d ms, ratio %.4f" % (expected, measured, ratio))
    print("added per frame %.3f ms" % ((measured - expected) / args.records))
    return 0 if abs(ratio - 1) <= 0.02 else 1


if __name__ == "__main__":
    sys.exit(main())
