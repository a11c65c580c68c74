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


def _biquad(x, b0, b1, b2, a1, a2):
    y, x1, x2, y1, y2 = [0.0] * len(x), 0.0, 0.0, 0.0, 0.0
    for i, v in enumerate(x):
        out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, out
        y[i] = out
    return y


def k_weighted(x, rate):
    """The two K-weighting stages of BS.1770 (high shelf, then high pass) for any rate."""
    k = math.tan(math.pi * 1681.974450955533 / rate)
    vh, q = 10 ** (3.999843853973347 / 20), 0.7071752369554196
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    x = _biquad(x, (vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    k, q = math.tan(math.pi * 38.13547087602444 / rate), 0.5003270373238773
    a0 = 1 + k / q + k * k
    return _biquad(x, 1.0, -2.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)


def lufs(channels, rate):
    """Integrated loudness, or None when the sound is shorter than one 400 ms block."""
    hop, block = int(rate * 0.1), int(rate * 0.4)
    n = len(channels[0])
    if n < block:
        return None
    weighted = [k_weighted(c, rate) for c in channels]
    quarters = [sum(sum(v * v for v in c[i:i + hop]) for c in weighted) for i in range(0, n - hop + 1, hop)]
    blocks = [sum(quarters[j:j + 4]) / block for j in range(len(quarters) - 3)]
    loud = lambda z: -0.691 + 10 * math.log10(z) if z > 0 else -math.inf  # noqa: E731
    gated = [z for z in blocks if loud(z) > -70]
    if not gated:
        return None
    rel = loud(sum(gated) / len(gated)) - 10
    gated = [z for z in gated if loud(z) > rel]
    return loud(sum(gated) / len(gated))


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
              "lufs": lufs(chans, rate) if loudness else None, "bytes": os.path.getsize(mp3)}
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
