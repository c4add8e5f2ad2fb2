#!/usr/bin/env python3
"""Measures tarvik in a real window: key and tone latency, CPU, animation pace.

Runs the tarvik program under an X server of its own (Xvfb) with SDL's disk
audio driver, which needs no sound card, on a game with a sample oval of 500
records (tools/lap_pace.py builds it). It then

  1. enters the editor and leaves it idle, measuring the CPU it uses;
  2. types Right arrows (a key that moves the cursor and gives no signal)
     with xdotool, RATE a second for SECONDS seconds: for each key, the time
     from the key event's timestamp to the window update that shows the
     program's answer;
  3. plays the lap animation at pace with sound on, a lap and a bit,
     measuring the CPU and the pace (the lap in the tone log against the sum
     of the waits its frames ask for, as tools/lap_pace.py does);

and, over the whole run, for each tone change the time from sound() to the
audio callback that renders its first sample. tarvik writes the figures with
--latency-log. Where an audio device exists (--device), it is measured too.

usage: tools/latency.py [--tarvik PATH] [--seconds N] [--rate N] [--device]
"""

import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import lap_pace  # noqa: E402

RECORDS = 500
GAME = 0            # IndyCar Racing II: track "e"
IDLE_SECONDS = 10
RIGHT = 256 + 77    # the log's code of a key without a character: 256 and its scan code
# The speaker's blocks of 240 samples at 48 kHz last 5 ms: the disk driver
# then keeps the pace of a device (a little slower, by its own work).
DISK_DELAY_MS = 5


def percentile(values, p):
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    rank = max(0, math.ceil(p / 100 * len(ordered)) - 1)
    return ordered[rank]


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """The share of one core the process uses over the next `seconds`."""
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / (time.monotonic() - start)


class XServer:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                c = r.read(1)
                if not c:
                    break
                number += c
        if not number.strip():
            self.process.kill()
            sys.exit("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, check=False)


def measure(tarvik, audio_env, seconds, rate, label):
    with tempfile.TemporaryDirectory() as root:
        records = lap_pace.oval(RECORDS)
        program = lap_pace.build_game(root, GAME, records)
        expected_lap = sum(lap_pace.frame_wait_ms(r[0], GAME) for r in records)
        log_path = os.path.join(root, "latency.log")
        server = XServer()
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(audio_env, DISPLAY=server.display)
        errors = open(os.path.join(root, "tarvik.err"), "w+")
        process = subprocess.Popen([tarvik, "--latency-log", log_path], cwd=program, env=env,
                                   stdout=subprocess.DEVNULL, stderr=errors)
        try:
            window = ""
            for _ in range(150):
                window = xdotool(server.display, "search", "--classname", "^tarvik$").stdout.split("\n")[0]
                if window:
                    break
                time.sleep(0.1)
            if not window:
                sys.exit("no window titled Tarvik")
            xdotool(server.display, "windowfocus", "--sync", window)
            xdotool(server.display, "key", "e")  # the oval: into the editor
            time.sleep(2)
            idle = cpu_share(process.pid, IDLE_SECONDS)

            keys = ["Right"] * int(seconds * rate)
            xdotool(server.display, "key", "--delay", str(round(1000 / rate)), *keys)
            time.sleep(1)

            xdotool(server.display, "key", "Return")  # the animation, sound on
            time.sleep(1)
            lap_s = expected_lap / 1000
            animation = cpu_share(process.pid, lap_s)
            time.sleep(lap_s * 0.2 + 1)  # a lap and a bit from its start
            for key in ("Escape", "Escape", "Escape"):  # out of it, the exit menu, leave
                xdotool(server.display, "key", key)
                time.sleep(0.3)
            process.wait(timeout=20)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            server.close()
        errors.seek(0)
        stderr = errors.read().strip()
        if not os.path.exists(log_path):
            sys.exit("tarvik wrote no latency log: " + stderr)
        with open(log_path) as f:
            lines = [line.split() for line in f]

    key_ms = [(int(l[2]) - int(l[1])) / 1000 for l in lines if l[0] == "key" and l[3] == str(RIGHT)]
    tones = [l for l in lines if l[0] == "tone"]
    tone_ms = [(int(l[3]) - int(l[1])) / 1000 for l in tones if l[3] != "-"]
    tone_log = "\n".join("%d %s" % (int(l[1]) // 1000, l[2]) for l in tones)
    starts = lap_pace.frame_starts(tone_log)
    print("== %s" % label)
    if stderr:
        print("tarvik said: " + stderr.replace("\n", " | "))
    print("keys: %d of %d answered, key to window: median %.2f ms, 99th percentile %.2f ms, most %.2f ms"
          % (len(key_ms), int(seconds * rate), statistics.median(key_ms), percentile(key_ms, 99), max(key_ms)))
    if tone_ms:
        print("tones: %d changes, sound() to its first rendered sample: median %.2f ms, 99th percentile %.2f ms,"
              " most %.2f ms" % (len(tone_ms), statistics.median(tone_ms), percentile(tone_ms, 99), max(tone_ms)))
    else:
        print("tones: none rendered (no audio device)")
    if len(starts) > RECORDS:
        lap = starts[RECORDS] - starts[0]
        print("pace: sum of waits %d ms, lap measured %d ms, ratio %.4f" % (expected_lap, lap, lap / expected_lap))
    else:
        print("pace: the tone log holds %d frames, fewer than a lap" % len(starts))
    print("CPU: idle editor %.2f %% of a core, animation at pace %.2f %%" % (100 * idle, 100 * animation))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarvik", default=os.path.join(HERE, "..", "build", "tarvik"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rate", type=float, default=30)
    parser.add_argument("--device", action="store_true", help="also measure with SDL's choice of audio device")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit("%s is missing; tools/install-deps.sh installs it" % tool)
    tarvik = os.path.abspath(args.tarvik)
    disk = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.devnull, "SDL_DISKAUDIODELAY": str(DISK_DELAY_MS)}
    measure(tarvik, disk, args.seconds, args.rate, "SDL disk audio driver")
    if args.device:
        measure(tarvik, {}, args.seconds, args.rate, "the audio device SDL chooses")
    return 0


if __name__ == "__main__":
    sys.exit(main())
