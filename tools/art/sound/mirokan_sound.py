"""The sound kit of Mirokan's generated music and effects.

Music is written here as Standard MIDI files (the bytes are written directly,
no MIDI package needed), rendered with fluidsynth and Debian's General MIDI
sound font, folded into a seamless loop, levelled and encoded with lame.
Effects are made with sox. Every step uses fixed settings and no clock or
random source, so the same script writes the same bytes every time.

Needs fluidsynth, fluid-soundfont-gm, sox and lame (scripts/setup.sh --art).
"""
import argparse
import array
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

MISSING_EXIT = 77  # the art check's "skipped"

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
DEFAULT_OUT = os.path.join(REPO_ROOT, "assets")
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100

# Loudness targets: integrated loudness (LUFS), which weighs frequencies as
# the ear does, so a cue of bright bells and one of low strings sound equally
# loud; sox's RMS for a sound shorter than one loudness block (a tap). The peak
# ceiling wins over both. Music sits under the effects so that a door or a
# sting reads over it.
MUSIC_LUFS = -18.0
EFFECT_LUFS = -17.0
SHORT_EFFECT_RMS_DB = -18.0
PEAK_CEILING_DB = -1.0
# 64 kbit/s joint stereo keeps a 40 s loop near 320 KB; effects are mono.
MUSIC_LAME = ["-b", "64", "-m", "j", "--resample", "44.1"]
EFFECT_LAME = ["-b", "64", "-m", "m", "--resample", "44.1"]


class SoundKitMissing(RuntimeError):
    """A sound tool or the sound font is not installed."""


def require_tools():
    for tool in ("fluidsynth", "sox", "lame"):
        if shutil.which(tool) is None:
            raise SoundKitMissing("%s is not installed; install it with: scripts/setup.sh --art" % tool)
    if not os.path.isfile(SOUND_FONT):
        raise SoundKitMissing("%s is missing (Debian's fluid-soundfont-gm); install it with: "
                              "scripts/setup.sh --art" % SOUND_FONT)


def _call(args):
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("%s failed (exit %d): %s" % (args[0], run.returncode, run.stderr.strip()[-400:]))
    return run


# --- MIDI ---------------------------------------------------------------------

TPQ = 480  # ticks per quarter note


def vlq(n):
    """A MIDI variable-length quantity."""
    if n < 0 or n > 0x0FFFFFFF:
        raise ValueError("variable-length quantity out of range: %d" % n)
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


_NOTE = re.compile(r"^([a-gA-G])([#b]?)(-?\d)$")
_STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def pitch(name):
    """MIDI key of a note name: "c4" is 60, "a4" 69, "eb3", "f#5"."""
    if isinstance(name, int):
        return name
    m = _NOTE.match(name)
    if not m:
        raise ValueError("not a note name: %r" % name)
    step = _STEPS[m.group(1).lower()] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + step


_QUALITIES = {
    "": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11),
    "m9": (0, 3, 7, 10, 14), "maj9": (0, 4, 7, 11, 14), "7b9": (0, 4, 7, 10, 13), "m7b5": (0, 3, 6, 10),
    "dim7": (0, 3, 6, 9), "sus4": (0, 5, 7), "7sus4": (0, 5, 7, 10), "sus2": (0, 2, 7), "add9": (0, 4, 7, 14),
    "m6": (0, 3, 7, 9), "6": (0, 4, 7, 9), "mmaj7": (0, 3, 7, 11), "maj7#11": (0, 4, 7, 11, 18),
}
_CHORD = re.compile(r"^([A-G][#b]?)(.*?)(?:/([A-G][#b]?))?$")


def chord_tones(name):
    """(bass pitch class, [intervals above the root], root pitch class) of a
    chord symbol such as "Cm9", "G7b9", "F/C", "Am6"."""
    m = _CHORD.match(name)
    if not m or m.group(2) not in _QUALITIES:
        raise ValueError("not a chord symbol: %r" % name)
    root = pitch(m.group(1).lower() + "0") % 12
    bass = pitch(m.group(3).lower() + "0") % 12 if m.group(3) else root
    return bass, list(_QUALITIES[m.group(2)]), root


def voicing(name, low="g3", count=4):
    """count chord tones stacked upward from the first at or above `low`."""
    _, intervals, root = chord_tones(name)
    classes = [(root + i) % 12 for i in intervals]
    keys, k = [], pitch(low)
    while len(keys) < count:
        if k % 12 in classes and (not keys or k % 12 != keys[-1] % 12):
            keys.append(k)
        k += 1
    return keys


def bass_key(name, low="e2"):
    """The chord's bass note, the first at or above `low`."""
    bass = chord_tones(name)[0]
    k = pitch(low)
    while k % 12 != bass:
        k += 1
    return k


class Track:
    """One instrument on one channel; notes in beats (quarter notes)."""

    def __init__(self, channel, program, volume=100, pan=64, reverb=40, chorus=0, bank=0):
        self.channel, self.program, self.bank = channel, program, bank
        self.volume, self.pan, self.reverb, self.chorus = volume, pan, reverb, chorus
        self.notes = []  # (start beat, length in beats, key, velocity)

    def note(self, start, length, key, velocity=80):
        self.notes.append((start, length, pitch(key), velocity))

    def chord(self, start, length, keys, velocity=70, spread=0.0):
        """keys struck together; spread (beats) rolls them from the lowest up."""
        for i, k in enumerate(keys):
            self.note(start + i * spread, length - i * spread, k, velocity)

    def line(self, start, text, velocity=84, legato=0.95, transpose=0):
        """A melody written as "e5:1 d5:.5 r:.5 c5:2": note:beats, "r" a rest,
        "!" after the beats accents the note. Returns the beat after the line."""
        t = start
        for token in text.split():
            name, _, rest = token.partition(":")
            accent = rest.endswith("!")
            beats = float(rest.rstrip("!") or 1)
            if name != "r":
                self.note(t, beats * legato, pitch(name) + transpose, min(127, velocity + (14 if accent else 0)))
            t += beats
        return t


class Piece:
    """A loop of `beats` quarter notes at a fixed tempo. Notes may ring past the
    end; the renderer folds what sounds after the loop back onto its start.
    Every note sounds LEAD_SECONDS late, so the loop point falls where only
    ringing sound is, not on the attack of the first beat's notes."""

    LEAD_SECONDS = 0.02

    def __init__(self, bpm, beats, tail_seconds=4.0):
        self.bpm, self.beats, self.tail_seconds = bpm, beats, tail_seconds
        self.tracks = []

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    @property
    def tempo_us(self):
        return int(round(60_000_000 / self.bpm))

    @property
    def loop_samples(self):
        return int(round(self.beats * self.tempo_us * RATE / 1_000_000))

    def midi_bytes(self):
        """A format-1 Standard MIDI file: a tempo track, then one track per instrument."""
        def chunk(kind, data):
            return kind + struct.pack(">I", len(data)) + data

        tempo = (b"\x00\xff\x51\x03" + struct.pack(">I", self.tempo_us)[1:]
                 + vlq(int(round((self.beats + self.tail_seconds * self.bpm / 60) * TPQ))) + b"\xff\x2f\x00")
        tracks = [chunk(b"MTrk", tempo)]
        for tr in self.tracks:
            ch = tr.channel
            head = [(0, bytes([0xB0 | ch, 0, tr.bank])), (0, bytes([0xB0 | ch, 32, 0])),
                    (0, bytes([0xC0 | ch, tr.program])),
                    (0, bytes([0xB0 | ch, 7, tr.volume])), (0, bytes([0xB0 | ch, 10, tr.pan])),
                    (0, bytes([0xB0 | ch, 91, tr.reverb])), (0, bytes([0xB0 | ch, 93, tr.chorus]))]
            events = []
            lead = int(round(self.LEAD_SECONDS * self.bpm / 60 * TPQ))
            for start, length, key, vel in tr.notes:
                on = int(round(start * TPQ)) + lead
                off = max(on + 1, int(round((start + length) * TPQ)) + lead)
                # Offs sort before ons at the same tick, so a repeated key restarts cleanly.
                events.append((on, 1, key, bytes([0x90 | ch, key, max(1, min(127, vel))])))
                events.append((off, 0, key, bytes([0x80 | ch, key, 0])))
            events.sort()
            data, now = bytearray(), 0
            for tick, msg in head + [(e[0], e[3]) for e in events]:
                data += vlq(tick - now) + msg
                now = tick
            data += b"\x00\xff\x2f\x00"
            tracks.append(chunk(b"MTrk", bytes(data)))
        header = chunk(b"MThd", struct.pack(">HHH", 1, len(tracks), TPQ))
        return header + b"".join(tracks)


# --- loudness -------------------------------------------------------------------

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
    """Integrated loudness (ITU-R BS.1770: K-weighting, 400 ms blocks, the
    absolute and the relative gate) of channels of samples -1..1, or None
    when the sound is shorter than one block."""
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



def file_lufs(path):
    """Integrated loudness of a sound file, read through sox as 32-bit floats."""
    info = _call(["soxi", "-c", path]).stdout
    channels = int(info.strip())
    raw = subprocess.run(["sox", path, "-t", "f32", "-e", "floating-point", "-"], capture_output=True, check=True).stdout
    data = array.array("f", raw)
    if sys.byteorder != "little":
        data.byteswap()
    return lufs([list(data[c::channels]) for c in range(channels)], RATE)


# --- rendering, levelling, encoding ------------------------------------------

def render_midi(midi_path, wav_path):
    """fluidsynth offline, one thread, fixed reverb and chorus, 32-bit float."""
    _call(["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", "0.5",
           "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256",
           "-o", "synth.reverb.active=1", "-o", "synth.chorus.active=1",
           "-o", "synth.reverb.room-size=0.6", "-o", "synth.reverb.damp=0.4",
           "-o", "synth.reverb.width=0.8", "-o", "synth.reverb.level=0.7",
           "-O", "float", "-T", "wav", "-F", wav_path, SOUND_FONT, midi_path])


def stats(path):
    """sox's stats of a sound file: {"rms": dB, "peak": dB, "length": s}."""
    text = _call(["sox", path, "-n", "stats"]).stderr
    found = {}
    for label, key in (("RMS lev dB", "rms"), ("Pk lev dB", "peak"), ("Length s", "length")):
        for line in text.splitlines():
            if line.startswith(label):
                values = [float(v) for v in line[len(label):].split() if v not in ("-inf",)]
                # Overall, left, right: the level of the louder channel, the length as given.
                found[key] = values[0]  # overall: both channels together
    return found


def level_gain(path, target_lufs, short_rms_db=SHORT_EFFECT_RMS_DB):
    """Gain in dB that brings the file to the target loudness without its peak
    passing the ceiling."""
    s = stats(path)
    loudness = file_lufs(path)
    wanted = target_lufs - loudness if loudness is not None else short_rms_db - s["rms"]
    return min(wanted, PEAK_CEILING_DB - s["peak"])


def _crc16(data):
    """CRC-16 as the LAME header uses it (polynomial 0x8005, reflected, start 0)."""
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def extend_gapless_trim(mp3, extra_delay, extra_padding):
    """Adds samples to the encoder delay and to the padding recorded in
    the LAME header of an MP3's first frame, and mends the header's checksum.
    A gapless decoder (lame --decode, mpg123 under SDL_mixer) then drops that
    many more samples at the start and at the end."""
    data = bytearray(mp3)
    at = data.find(b"LAME", 0, 400)
    if at < 0:
        raise RuntimeError("no LAME header in the first frame")
    field = data[at + 21:at + 24]
    delay = (field[0] << 4) | (field[1] >> 4)
    padding = ((field[1] & 0x0F) << 8) | field[2]
    delay, padding = delay + extra_delay, padding + extra_padding
    if max(delay, padding) > 0xFFF:
        raise ValueError("encoder delay %d or padding %d does not fit the LAME header" % (delay, padding))
    data[at + 21:at + 24] = bytes([delay >> 4, ((delay & 0x0F) << 4) | (padding >> 8), padding & 0xFF])
    data[at + 34:at + 36] = _crc16(data[:190]).to_bytes(2, "big")
    return bytes(data)


# Samples of the loop's end put before its start, and of its start after its
# end, when a loop is encoded: the encoder then codes the junction as the
# middle of the music instead of against silence (which leaves a small click),
# and the LAME header tells the decoder to drop them again. The tail is kept
# to one frame: lame --decode stops trimming the end once the padding passes
# about 2880 samples, and lame's own padding is up to 1727.
WRAP_HEAD = 2304
WRAP_TAIL = 1152


def encode(wav_path, out_root, relpath, lame_args, loop=False):
    """lame, no ID3 tag and no replay-gain analysis; the LAME header stays, since
    it carries the encoder delay and padding that a gapless decoder trims."""
    path = os.path.join(out_root, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    source = wav_path
    if loop:
        folder = os.path.dirname(wav_path)
        head, end, source = (os.path.join(folder, x) for x in ("wrap_head.wav", "wrap_end.wav", "wrapped.wav"))
        _call(["sox", "-R", wav_path, head, "trim", "0s", "%ds" % WRAP_TAIL])
        _call(["sox", "-R", wav_path, end, "trim", "-%ds" % WRAP_HEAD])
        _call(["sox", "-R", end, wav_path, head, source])
    _call(["lame", "--quiet", "--noreplaygain", "-q", "2"] + lame_args + [source, tmp])
    if loop:
        with open(tmp, "rb") as f:
            fixed = extend_gapless_trim(f.read(), WRAP_HEAD, WRAP_TAIL)
        with open(tmp, "wb") as f:
            f.write(fixed)
    os.replace(tmp, path)
    return path


def remove_rumble(wav_path):
    """A 25 Hz high pass: some of the sound font's pads carry a constant offset
    that would eat headroom and count as loudness. Applied before the fold,
    where it is a plain linear filter of every note, so the loop stays exact."""
    out = wav_path[:-4] + "_hp.wav"
    _call(["sox", "-R", wav_path, out, "highpass", "25"])
    return out


def render_loop(piece, out_root, relpath, target_lufs=MUSIC_LUFS):
    """Renders a piece into a seamless loop: the sound that rings on after the
    loop's last beat is mixed back onto its first samples, as it would sound
    when the game plays the file again from its start."""
    with tempfile.TemporaryDirectory(prefix="mirokan-sound-") as tmp:
        mid, raw = os.path.join(tmp, "piece.mid"), os.path.join(tmp, "raw.wav")
        with open(mid, "wb") as f:
            f.write(piece.midi_bytes())
        render_midi(mid, raw)
        raw = remove_rumble(raw)
        n = piece.loop_samples
        body, tail, folded = (os.path.join(tmp, x) for x in ("body.wav", "tail.wav", "folded.wav"))
        _call(["sox", "-R", raw, body, "trim", "0s", "%ds" % n])
        _call(["sox", "-R", raw, tail, "trim", "%ds" % n])
        _call(["sox", "-R", "-m", "-v", "1", body, "-v", "1", tail, folded, "trim", "0s", "%ds" % n])
        final = os.path.join(tmp, "final.wav")
        _call(["sox", "-R", "-D", folded, "-b", "16", final, "gain", "%.3f" % level_gain(folded, target_lufs)])
        return encode(final, out_root, relpath, MUSIC_LAME, loop=True)


def render_oneshot(piece, seconds, out_root, relpath, target_lufs=EFFECT_LUFS):
    """Renders a piece once (an effect such as a sting), mono, cut at `seconds`
    with the last fifth faded out."""
    with tempfile.TemporaryDirectory(prefix="mirokan-sound-") as tmp:
        mid, raw = os.path.join(tmp, "piece.mid"), os.path.join(tmp, "raw.wav")
        with open(mid, "wb") as f:
            f.write(piece.midi_bytes())
        render_midi(mid, raw)
        raw = remove_rumble(raw)
        mono = os.path.join(tmp, "mono.wav")
        _call(["sox", "-R", raw, "-c", "1", mono, "trim", "0", "%.3f" % seconds,
               "fade", "t", "0", "%.3f" % seconds, "%.3f" % (seconds / 5)])
        return sox_effect(out_root, relpath, lambda _: mono, target_lufs)


def sox_effect(out_root, relpath, build, target_lufs=EFFECT_LUFS):
    """An effect made by build(tmp) -> path of a mono float wav, levelled and encoded."""
    with tempfile.TemporaryDirectory(prefix="mirokan-sound-") as tmp:
        made = build(tmp)
        final = os.path.join(tmp, "final.wav")
        _call(["sox", "-R", "-D", made, "-b", "16", "-c", "1", final,
               "gain", "%.3f" % level_gain(made, target_lufs)])
        return encode(final, out_root, relpath, EFFECT_LAME)


def sox(*args):
    """sox in repeatable mode: its noise and dither generators start from a fixed seed."""
    _call(["sox", "-R"] + [str(a) for a in args])


def run(make):
    """Entry point of a sound script, with the art scripts' options: --out DIR
    (default assets/), --print-out-root for the art check."""
    parser = argparse.ArgumentParser(description=(sys.modules["__main__"].__doc__ or "").strip() or None,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT,
                        help="folder the outputs go under at their relative paths (default: %(default)s)")
    parser.add_argument("--print-out-root", action="store_true",
                        help="print the default output folder and exit")
    args = parser.parse_args()
    if args.print_out_root:
        print(os.path.abspath(DEFAULT_OUT))
        return
    try:
        require_tools()
        make(args.out)
    except SoundKitMissing as e:
        print("%s: skipped: %s" % (os.path.basename(sys.argv[0]), e), file=sys.stderr)
        sys.exit(MISSING_EXIT)


# --- accompaniment figures ----------------------------------------------------

def progression(text, beats_per_bar):
    """"Dm | Bb | Gm6 A7" -> [(start beat, beats, chord)]: each bar split evenly
    among its chords."""
    out = []
    for bar, cell in enumerate(text.split("|")):
        names = cell.split()
        for i, name in enumerate(names):
            length = beats_per_bar / len(names)
            out.append((bar * beats_per_bar + i * length, length, name))
    return out


def pad(track, chords, low="g3", count=4, velocity=52):
    """Held chords, one per chord of the progression."""
    for start, length, name in chords:
        track.chord(start, length, voicing(name, low, count), velocity)


def arpeggio(track, chords, pattern, step=0.5, low="c3", velocity=60, accent=10, ring=1.0):
    """Broken chords: pattern indexes the chord's voicing (0 the bass note at
    `low` or above, 1.. the tones above it); each note rings for `ring` steps more."""
    for start, length, name in chords:
        keys = [bass_key(name, low)] + voicing(name, pitch(low) + 7, 5)
        n = int(round(length / step))
        for i in range(n):
            idx = pattern[i % len(pattern)]
            if idx is None:
                continue
            v = velocity + (accent if i == 0 else 0)
            track.note(start + i * step, min(step * (1 + ring), length - i * step + step * ring), keys[idx], v)


def root_bass(track, chords, hits, low="e2", velocity=78, length=None):
    """The chord's bass note on the given beats of each chord (beats from its start)."""
    for start, clen, name in chords:
        key = bass_key(name, low)
        for h in hits:
            if h < clen:
                track.note(start + h, length or (clen - h if h == hits[-1] else 0.95), key, velocity)


def walking_bass(track, chords, low="e2", velocity=76):
    """Quarter-note walking line: root, chord tones, a half-step approach into
    the next chord's root (the last one leads back to the first)."""
    for i, (start, clen, name) in enumerate(chords):
        _, intervals, root = chord_tones(name)
        key = bass_key(name, low)
        nxt = bass_key(chords[(i + 1) % len(chords)][2], low)
        beats = int(round(clen))
        line = [key, key + intervals[1], key + intervals[2], key + 12][:beats]
        if beats >= 2:
            line[-1] = nxt + (1 if nxt < key + intervals[2] else -1)
        for b, k in enumerate(line):
            track.note(start + b, 0.9, k, velocity - (8 if b % 2 else 0))
