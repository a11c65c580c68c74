#!/usr/bin/python3
"""Measures the committed music and effects as the game's decoder gives them
(lame --decode, which trims the encoder delay and padding as a gapless decoder
does): length, RMS and peak in dBFS, integrated loudness in LUFS (ITU-R
BS.1770 K-weighting and gating) and, for music, the loop junction: the sample
step from the last sample back to the first, beside the largest step within
10 ms on either side of it (the first beat's notes start 20 ms in).

    tools/art/sound/sound_report.py [FILE.mp3 ...]   (default: every committed one)

Prints a Markdown table (docs/audio.md keeps a copy).
"""
import array
import math
import os
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mirokan_sound as snd  # noqa: E402

NEIGHBOURHOOD = 0.010  # seconds each side of the loop junction, short of the first notes (Piece.LEAD_SECONDS)


def decode(mp3, tmp):
    """(rate, channels, [samples per channel as floats -1..1])."""
    wav = os.path.join(tmp, os.path.basename(mp3) + ".wav")
    snd._call(["lame", "--quiet", "--decode", mp3, wav])
    with wave.open(wav, "rb") as w:
        rate, channels, frames = w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())
    data = array.array("h", frames)
    if sys.byteorder != "little":
        data.byteswap()
    return rate, channels, [[x / 32768.0 for x in data[c::channels]] for c in range(channels)]


def db(v):
    return 20 * math.log10(v) if v > 0 else -math.inf


def junction(channels, rate):
    """(step across the loop point, largest step nearby), the larger of the channels."""
    span = int(rate * NEIGHBOURHOOD)
    step = near = 0.0
    for c in channels:
        step = max(step, abs(c[0] - c[-1]))
        around = c[-span:] + c[:span]
        near = max(near, max(abs(b - a) for a, b in zip(around, around[1:]) if (a, b) != (c[-1], c[0])))
    return step, near


def measure(mp3, loop, loudness=True):
    with tempfile.TemporaryDirectory(prefix="mirokan-sound-") as tmp:
        rate, nch, chans = decode(mp3, tmp)
    n = len(chans[0])
    power = sum(sum(v * v for v in c) for c in chans) / (n * nch)
    result = {"file": mp3, "rate": rate, "channels": nch, "samples": n, "seconds": n / rate,
              "rms": 10 * math.log10(power) if power > 0 else -math.inf,
              "peak": db(max(max(abs(v) for v in c) for c in chans)),
              "dc": max(abs(sum(c)) / n for c in chans),
              "lufs": snd.lufs(chans, rate) if loudness else None, "bytes": os.path.getsize(mp3)}
    if loop:
        result["step"], result["near"] = junction(chans, rate)
    return result


def committed():
    root = snd.DEFAULT_OUT
    found = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        found += [os.path.join(base, n) for n in sorted(files) if n.endswith(".mp3") and "/sound/" in base + "/"]
    return found


def is_music(path):
    return "/bgm/" in path


def main():
    files = sys.argv[1:] or committed()
    print("| file | length s | kB | RMS dBFS | peak dBFS | LUFS | loop step / largest step near it |")
    print("|---|---|---|---|---|---|---|")
    for f in files:
        m = measure(f, is_music(f))
        name = os.path.relpath(f, snd.DEFAULT_OUT)
        lu = "%.1f" % m["lufs"] if m["lufs"] is not None else "(too short)"
        loop = "%.4f / %.4f" % (m["step"], m["near"]) if "step" in m else "one-shot"
        print("| %s | %.2f | %d | %.1f | %.1f | %s | %s |" % (
            name, m["seconds"], round(m["bytes"] / 1000), m["rms"], m["peak"], lu, loop))


if __name__ == "__main__":
    main()
