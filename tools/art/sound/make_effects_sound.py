#!/usr/bin/python3
"""The sound effects of the three stories, the same set in each story's
Assets/c0NN/sound/se/: sound10 a page turn, sound11 a tap, sound12 a door
(creak, latch, thud), sound13 four footsteps, sound14 a telephone ringing
twice (then a pause, so that it can loop as a cadence), sound15 a reveal
sting (an orchestral chord rendered from MIDI). Made with sox's synthesiser,
noise and filters."""
import os
import shutil
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_sound as snd

STORIES = (9, 17, 20)
FLOAT = ["-r", str(snd.RATE), "-c", "1", "-b", "32", "-e", "floating-point"]


def tone(tmp, name, *effects):
    """A mono float file synthesised from nothing: effects are sox's."""
    path = os.path.join(tmp, name)
    snd.sox("-n", *FLOAT, path, *effects)
    return path


def mix(tmp, name, parts):
    """parts: (path, delay in seconds, gain factor), mixed into one file."""
    inputs = []
    for i, (path, delay, gain) in enumerate(parts):
        moved = os.path.join(tmp, "%s.part%d.wav" % (name, i))
        snd.sox(path, moved, "pad", "%.4f" % delay, "vol", "%.4f" % gain)
        inputs += ["-v", "1", moved]
    out = os.path.join(tmp, name)
    snd.sox("-m", *inputs, out)
    return out


def page_turn(tmp):
    swish = tone(tmp, "swish.wav", "synth", "0.42", "pinknoise", "highpass", "1200", "lowpass", "7500",
                 "tremolo", "23", "55", "fade", "q", "0.16", "0.42", "0.24")
    flap = tone(tmp, "flap.wav", "synth", "0.07", "brownnoise", "lowpass", "1400",
                "fade", "h", "0.004", "0.07", "0.06")
    return mix(tmp, "page.wav", [(swish, 0, 1.0), (flap, 0.33, 0.9)])


def tap(tmp):
    knock = tone(tmp, "knock.wav", "synth", "0.09", "sine", "820", "fade", "l", "0", "0.09", "0.085")
    click = tone(tmp, "click.wav", "synth", "0.025", "whitenoise", "bandpass", "2600", "1.2q",
                 "fade", "l", "0", "0.025", "0.024")
    return mix(tmp, "tap.wav", [(knock, 0, 0.8), (click, 0, 1.0)])


def door(tmp):
    creak = tone(tmp, "creak.wav", "synth", "0.75", "sawtooth", "95-150", "tremolo", "31", "85",
                 "bandpass", "1100", "1.5q", "fade", "q", "0.15", "0.75", "0.2")
    latch = tone(tmp, "latch.wav", "synth", "0.03", "whitenoise", "highpass", "2500",
                 "fade", "l", "0", "0.03", "0.028")
    thud = tone(tmp, "thud.wav", "synth", "0.45", "sine", "72-48", "fade", "l", "0.002", "0.45", "0.43")
    body = tone(tmp, "body.wav", "synth", "0.3", "brownnoise", "lowpass", "500",
                "fade", "l", "0.002", "0.3", "0.29")
    return mix(tmp, "door.wav", [(creak, 0, 0.7), (thud, 0.78, 1.0), (body, 0.78, 0.8), (latch, 0.8, 0.6)])


def footsteps(tmp):
    heel = tone(tmp, "heel.wav", "synth", "0.14", "brownnoise", "lowpass", "900", "highpass", "90",
                "fade", "l", "0.003", "0.14", "0.13")
    scuff = tone(tmp, "scuff.wav", "synth", "0.05", "pinknoise", "bandpass", "3000", "1q",
                 "fade", "l", "0", "0.05", "0.045")
    parts = []
    for i, gain in enumerate((1.0, 0.82, 0.95, 0.78)):
        parts += [(heel, 0.02 + i * 0.52, gain), (scuff, 0.07 + i * 0.52, gain * 0.35)]
    return mix(tmp, "steps.wav", parts)


def telephone(tmp):
    ring = tone(tmp, "ring.wav", "synth", "0.45", "sine", "1180", "sine", "1480", "remix", "1,2",
                "tremolo", "19", "90", "fade", "t", "0.01", "0.45", "0.03")
    hum = tone(tmp, "ringlow.wav", "synth", "0.45", "square", "590", "lowpass", "2400", "tremolo", "19", "90",
               "fade", "t", "0.01", "0.45", "0.03")
    made = mix(tmp, "phone_rings.wav", [(ring, 0, 0.9), (hum, 0, 0.25), (ring, 0.65, 0.9), (hum, 0.65, 0.25)])
    out = os.path.join(tmp, "phone.wav")
    snd.sox(made, out, "pad", "0", "3", "trim", "0", "3")  # 3 s: ring, ring, pause
    return out


def sting():
    """A reveal: a hit of brass, strings, piano and timpani on a minor chord
    with a sharp ninth, a cymbal, the strings holding on and dying away."""
    piece = snd.Piece(bpm=120, beats=8, tail_seconds=1)
    brass = piece.track(0, 61, volume=110, reverb=70)
    brass.chord(0, 1.2, ["c3", "g3", "c4", "eb4", "g4", "d5"], 112)
    strings = piece.track(1, 48, volume=110, reverb=80)
    strings.chord(0, 5, ["c3", "g3", "eb4", "g4", "d5", "g5"], 104)
    piano = piece.track(2, 0, volume=110, reverb=60)
    piano.chord(0, 4, ["c1", "c2", "g2"], 120)
    timpani = piece.track(3, 47, volume=120, reverb=60)
    timpani.note(0, 1, "c2", 124)
    drums = piece.track(9, 0, volume=100, reverb=70)
    drums.note(0, 3, 49, 110)  # crash cymbal
    drums.note(0, 1, 36, 110)  # bass drum
    return piece


def make(out):
    first = {}
    for number, build in ((10, page_turn), (11, tap), (12, door), (13, footsteps), (14, telephone)):
        first[number] = snd.sox_effect(out, "Assets/c%03d/sound/se/sound%02d.mp3" % (STORIES[0], number), build)
    first[15] = snd.render_oneshot(sting(), 3.2, out, "Assets/c%03d/sound/se/sound15.mp3" % STORIES[0])
    for story in STORIES[1:]:
        for number, path in first.items():
            copy = os.path.join(out, "Assets/c%03d/sound/se/sound%02d.mp3" % (story, number))
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            shutil.copyfile(path, copy)


if __name__ == "__main__":
    snd.run(make)
