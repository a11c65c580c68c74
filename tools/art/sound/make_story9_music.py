#!/usr/bin/python3
"""Story 9's music (a foggy wharf at night), under Assets/c009/sound/bgm/:
sound01 the theme (muted trumpet over soft piano, walking bass and brushes,
C minor, slow swing), sound02 a calm cue (piano and a warm pad in the fog,
A minor), sound03 a tense cue (a low string ostinato, tremolo and timpani)."""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_sound as snd

T = 2 / 3  # a swung eighth: the long part of the beat
S = 1 / 3  # and the short part


def theme():
    piece = snd.Piece(bpm=63, beats=48)
    chords = snd.progression("Cm9 | Cm9 | Fm9 | Fm9 | Abmaj7 | G7b9 | Cm9 | Ebmaj7 | Abmaj7 | "
                             "Dm7b5 G7b9 | Cm9 | Dm7b5 G7b9", 4)
    trumpet = piece.track(0, 59, volume=104, pan=58, reverb=70)
    trumpet.line(0, (
        "r:1 g4:%(T)s bb4:%(S)s c5:1.5 d5:.5  eb5:2.5 d5:.5 c5:1  r:1 ab4:%(T)s c5:%(S)s eb5:1.5 f5:.5 "
        "g5:2 f5:%(T)s eb5:%(S)s c5:1  eb5:1.5 c5:.5 g4:1 ab4:1  b4:1 d5:1 f5:1 ab5:1  g5:3 r:1 "
        "r:%(T)s f5:%(S)s g5:%(T)s f5:%(S)s eb5:1 d5:1  c5:1.5 eb5:.5 bb4:2  ab4:1 f4:1 b4:1 d5:1 "
        "c5:2 r:2  r:1 d5:%(T)s eb5:%(S)s f5:1 b4:1") % {"T": T, "S": S}, velocity=80, legato=0.9)
    piano = piece.track(1, 0, volume=84, pan=76, reverb=60)
    for start, length, name in chords:
        keys = snd.voicing(name, "bb3" if name.startswith(("G", "Ab")) else "eb3", 4)
        piano.chord(start, min(length, 2.5), keys, 46, spread=0.03)
        if length >= 4:
            piano.chord(start + 2 + T, 0.6, keys, 38)
    bass = piece.track(2, 32, volume=100, pan=64, reverb=30)
    snd.walking_bass(bass, chords, low="c2", velocity=74)
    drums = piece.track(9, 40, volume=80, pan=64, reverb=45)
    for bar in range(12):
        b = bar * 4
        for beat in range(4):
            drums.note(b + beat, 0.5, 51, 40 if beat % 2 else 46)            # ride
            drums.note(b + beat, 0.9, 40, 26)                               # brush swirl
        for beat in (1, 3):
            drums.note(b + beat + T, 0.3, 51, 30)                           # swung ride skip
            drums.note(b + beat, 0.3, 38, 34)                               # brush tap on 2 and 4
            drums.note(b + beat, 0.3, 44, 30)                               # foot hi-hat
        drums.note(b, 0.5, 36, 30)                                          # soft kick
    return piece


def calm():
    piece = snd.Piece(bpm=56, beats=32, tail_seconds=6)
    chords = snd.progression("Am9 | Fmaj7 | Dm9 | E7sus4 E7 | Am9 | Fmaj7#11 | Bm7b5 | E7b9", 4)
    piano = piece.track(0, 0, volume=96, pan=70, reverb=80)
    piano.line(0, "e5:2 c5:1 b4:1  a4:3 e4:1  f4:1 a4:1 c5:1 e5:1  d5:2 b4:1 g#4:1 "
                  "a4:1 c5:1 e5:2  g5:2 f#5:1 e5:1  d5:2 c5:1 a4:1  b4:3 g#4:1", velocity=62, legato=1.4)
    for start, length, name in chords:
        piano.chord(start, length, snd.voicing(name, "e3", 3), 40, spread=0.08)
    sax = piece.track(1, 66, volume=70, pan=48, reverb=85)
    sax.line(16, "r:2 c4:1 e4:1  f#4:2 e4:2  f4:4  e4:3 r:1", velocity=54)
    fog = piece.track(2, 89, volume=72, pan=64, reverb=90)
    snd.pad(fog, chords, low="a3", count=3, velocity=46)
    bass = piece.track(3, 33, volume=86, pan=64, reverb=40)
    snd.root_bass(bass, chords, [0], low="a1", velocity=60)
    return piece


def tense():
    piece = snd.Piece(bpm=84, beats=48)
    roots = ["c2", "c2", "c2", "c2", "ab1", "ab1", "f1", "g1", "c2", "c2", "db2", "g1"]
    cello = piece.track(0, 42, volume=100, pan=54, reverb=40)
    contrabass = piece.track(1, 43, volume=96, pan=64, reverb=40)
    tremolo = piece.track(2, 44, volume=70, pan=80, reverb=60)
    timpani = piece.track(3, 47, volume=96, pan=64, reverb=50)
    horn = piece.track(4, 60, volume=80, pan=40, reverb=70)
    figure = [0, 0, 7, 0, 8, 0, 7, 6]
    for bar, root in enumerate(roots):
        r = snd.pitch(root)
        for i, step in enumerate(figure):
            cello.note(bar * 4 + i * 0.5, 0.4, r + 12 + step, 70 + (14 if i == 0 else 0) + (bar % 4) * 3)
        contrabass.note(bar * 4, 3.9, r, 70)
        timpani.note(bar * 4, 0.5, r + 12 if r + 12 <= snd.pitch("f3") else r, 76)
        timpani.note(bar * 4 + 0.5, 0.5, r + 12 if r + 12 <= snd.pitch("f3") else r, 56)
    high = ["eb5", "d5", "eb5", "f5", "eb5", "c5", "c5", "b4", "eb5", "g5", "f5", "d5"]
    for bar, k in enumerate(high):
        tremolo.note(bar * 4, 4, k, 50 + (bar % 4) * 6)
        tremolo.note(bar * 4, 4, snd.pitch(k) - 5 if bar % 2 else snd.pitch(k) - 4, 44)
    horn.line(16, "c4:1.5 db4:.5 c4:2  r:4  c4:1.5 db4:.5 eb4:1 db4:1  c4:2 b3:2", velocity=64)
    horn.line(40, "eb4:1.5 db4:.5 c4:2  b3:4", velocity=70)
    return piece


def make(out):
    snd.render_loop(theme(), out, "Assets/c009/sound/bgm/sound01.mp3")
    snd.render_loop(calm(), out, "Assets/c009/sound/bgm/sound02.mp3")
    snd.render_loop(tense(), out, "Assets/c009/sound/bgm/sound03.mp3")


if __name__ == "__main__":
    snd.run(make)
