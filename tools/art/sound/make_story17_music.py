#!/usr/bin/python3
"""Story 17's music (a snowbound clock tower), under Assets/c017/sound/bgm/:
sound01 the theme (celesta and music box over strings in E minor, three-four,
a wood-block clock ticking every beat), sound02 a calm cue (a lone music box
over slow strings, A minor), sound03 a tense cue (pizzicato ostinato, a low
organ pedal, tremolo strings and the clock ticking in eighths, D minor)."""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_sound as snd

TICK, TOCK = 76, 77  # high and low wood block


def clock(piece, beats, step=1.0, velocity=44, volume=90):
    drums = piece.track(9, 0, volume=volume, pan=64, reverb=60)
    for i in range(int(round(beats / step))):
        drums.note(i * step, step * 0.5, TICK if i % 2 == 0 else TOCK, velocity - (6 if i % 2 else 0))
    return drums


def theme():
    piece = snd.Piece(bpm=84, beats=48, tail_seconds=5)
    chords = snd.progression("Em | Em/D | Cmaj7 | B7 | Em | Am | D | G | C | Am | F#m7b5 | B7 | "
                             "Em | C | Am6 | B7", 3)
    melody = ("b4:1 e5:1 f#5:1  g5:2 f#5:1  e5:1 g5:1 b5:1  a5:2 d#5:1  e5:1 b4:1 e5:1  c6:2 b5:1 "
              "a5:1 f#5:1 d5:1  g5:2 b4:1  e5:1 g5:1 c6:1  b5:1 a5:1 e5:1  a5:1.5 g5:.5 f#5:1 "
              "d#5:2 b4:1  e5:1 g5:1 b5:1  c6:1 b5:1 g5:1  a5:1 f#5:1 e5:1  d#5:2 b4:1")
    celesta = piece.track(0, 8, volume=110, pan=56, reverb=70)
    celesta.line(0, melody, velocity=88)
    box = piece.track(1, 10, volume=64, pan=80, reverb=80)
    box.line(24, melody.split("  ", 8)[-1], velocity=60, transpose=12)
    strings = piece.track(2, 48, volume=78, pan=44, reverb=75)
    snd.pad(strings, chords, low="e3", count=4, velocity=46)
    cello = piece.track(3, 42, volume=90, pan=64, reverb=55)
    snd.root_bass(cello, chords, [0], low="e2", velocity=64)
    bell = piece.track(4, 14, volume=70, pan=64, reverb=90)
    bell.note(0, 3, "e3", 60)
    bell.note(24, 3, "e3", 52)
    clock(piece, 48, velocity=40)
    return piece


def calm():
    piece = snd.Piece(bpm=66, beats=36, tail_seconds=6)
    chords = snd.progression("Am | Fmaj7 | C | G | Am | Dm7 | E7sus4 | E | Am | F | Dm6 | E7", 3)
    box = piece.track(0, 10, volume=110, pan=64, reverb=80)
    box.line(0, "e5:2 a5:1  g5:2 e5:1  c5:2 e5:1  d5:3  e5:2 a5:1  c6:2 a5:1  b5:1 a5:1 e5:1  g#5:3 "
                "a5:1 b5:1 c6:1  a5:2 f5:1  d5:1 f5:1 b5:1  g#5:1.5 b5:.5 e5:1", velocity=80, legato=1.2)
    strings = piece.track(1, 49, volume=80, pan=50, reverb=85)
    snd.pad(strings, chords, low="c3", count=4, velocity=42)
    bass = piece.track(2, 42, volume=76, pan=64, reverb=60)
    snd.root_bass(bass, chords, [0], low="e2", velocity=52)
    clock(piece, 36, velocity=26, volume=70)
    return piece


def tense():
    piece = snd.Piece(bpm=112, beats=64)
    chords = snd.progression("Dm | Dm | Bb | A | Dm | Dm | Gm | A7 | Dm | Dm | Bb | A | Gm | Gm | A7 | A7", 4)
    pizz = piece.track(0, 45, volume=100, pan=72, reverb=50)
    for start, length, name in chords:
        low = snd.bass_key(name, "a3")
        tones = [low + i for i in snd.chord_tones(name)[1]]
        figure = [tones[0], tones[0] - 5, tones[1], tones[0] - 5, tones[2], tones[0] - 5, tones[1], tones[0] - 5]
        for i, k in enumerate(figure):
            pizz.note(start + i * 0.5, 0.4, k, 72 + (12 if i % 4 == 0 else 0))
    organ = piece.track(1, 19, volume=70, pan=64, reverb=70)
    snd.root_bass(organ, chords, [0], low="d2", velocity=60)
    tremolo = piece.track(2, 44, volume=74, pan=40, reverb=60)
    tremolo.line(0, "a5:8 bb5:4 a5:4 a5:8 bb5:4 c#6:4 d6:8 bb5:4 a5:4 g5:8 e5:4 c#5:4", velocity=48, legato=1.0)
    timpani = piece.track(3, 47, volume=96, pan=64, reverb=50)
    for bar in range(16):
        timpani.note(bar * 4, 0.5, "d3" if bar % 4 != 3 else "a2", 70 + (bar % 4) * 6)
    bell = piece.track(4, 14, volume=72, pan=64, reverb=90)
    bell.note(0, 4, "d4", 66)
    bell.note(32, 4, "d4", 60)
    clock(piece, 64, step=0.5, velocity=44)
    return piece


def make(out):
    snd.render_loop(theme(), out, "Assets/c017/sound/bgm/sound01.mp3")
    snd.render_loop(calm(), out, "Assets/c017/sound/bgm/sound02.mp3")
    snd.render_loop(tense(), out, "Assets/c017/sound/bgm/sound03.mp3")


if __name__ == "__main__":
    snd.run(make)
