#!/usr/bin/python3
"""Story 20's music (a harbour town at dusk), under Assets/c020/sound/bgm/:
sound01 the theme (accordion, then flute, over fingerpicked nylon guitar,
G major), sound02 a calm cue (flute and guitar, D major, slow), sound03 a
tense cue (strummed guitar, pizzicato and low strings in E minor, an oboe
motif)."""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_sound as snd

PICKING = [0, 2, 3, 2, 4, 2, 3, 2]  # bass, then the chord tones in eighths


def theme():
    piece = snd.Piece(bpm=92, beats=64)
    chords = snd.progression("G | Em | C | D | G | Bm | C | D7 | Em | Bm | C | G/B | Am7 | D | G | D7", 4)
    tune = ("b4:1 d5:1 g5:1.5 f#5:.5  e5:2 b4:1 d5:1  c5:1.5 e5:.5 g5:1 e5:1  d5:3 r:1 "
            "b4:1 d5:1 g5:1 a5:1  b5:1.5 a5:.5 f#5:2  g5:1 e5:1 c5:1 e5:1  d5:2 c5:1 a4:1 ",
            "g4:1 b4:1 e5:1.5 d5:.5  d5:1.5 c#5:.5 b4:2  c5:1 e5:1 g5:1.5 e5:.5  d5:2 b4:2 "
            "c5:1 a4:1 e5:1 g5:1  f#5:2 a5:1 f#5:1  g5:2 d5:1 b4:1  a4:2 c5:1 a4:1")
    accordion = piece.track(0, 21, volume=92, pan=52, reverb=55)
    accordion.line(0, tune[0], velocity=78)
    flute = piece.track(1, 73, volume=100, pan=76, reverb=65)
    flute.line(32, tune[1], velocity=82)
    guitar = piece.track(2, 24, volume=104, pan=64, reverb=50)
    snd.arpeggio(guitar, chords, PICKING, step=0.5, low="e2", velocity=62, accent=10)
    bass = piece.track(3, 32, volume=96, pan=64, reverb=30)
    snd.root_bass(bass, chords, [0, 2], low="e2", velocity=70, length=1.8)
    strings = piece.track(4, 49, volume=60, pan=40, reverb=75)
    snd.pad(strings, chords[8:], low="g3", count=3, velocity=40)
    shaker = piece.track(9, 0, volume=60, pan=90, reverb=30)
    for i in range(128):
        shaker.note(i * 0.5, 0.25, 70, 34 if i % 2 else 44)  # maracas
    return piece


def calm():
    piece = snd.Piece(bpm=70, beats=40, tail_seconds=6)
    chords = snd.progression("D | A/C# | Bm | F#m | G | D/F# | Em7 | A7 | Gmaj7 | A7sus4 A7", 4)
    flute = piece.track(0, 73, volume=96, pan=60, reverb=75)
    flute.line(0, "f#5:2 e5:1 d5:1  e5:2 a4:2  d5:1.5 c#5:.5 b4:1 d5:1  c#5:3 a4:1  b4:1 d5:1 g5:2 "
                  "f#5:1.5 e5:.5 d5:2  e5:1 g5:1 b5:1 a5:1  g5:2 e5:1 c#5:1  b4:1 d5:1 f#5:2  e5:2 c#5:1 e5:1",
               velocity=74)
    guitar = piece.track(1, 24, volume=104, pan=70, reverb=60)
    snd.arpeggio(guitar, chords, [0, 2, 3, 4, 5, 4, 3, 2], step=0.5, low="d2", velocity=54, accent=8, ring=2)
    strings = piece.track(2, 49, volume=66, pan=44, reverb=80)
    snd.pad(strings, chords, low="f#3", count=3, velocity=38)
    bass = piece.track(3, 32, volume=84, pan=64, reverb=40)
    snd.root_bass(bass, chords, [0], low="d2", velocity=58)
    return piece


def tense():
    piece = snd.Piece(bpm=120, beats=64)
    chords = snd.progression("Em | Em | C | B7 | Em | Em | Am | B7 | C | C | Am | B7 | Em | D | C | B7", 4)
    guitar = piece.track(0, 25, volume=88, pan=70, reverb=40)
    for start, length, name in chords:
        keys = snd.voicing(name, "e3", 4)
        for i, hit in enumerate([0, 0.75, 1.5, 2, 2.75, 3.5]):
            guitar.chord(start + hit, 0.3, keys if i % 2 == 0 else list(reversed(keys)), 64 + (10 if i == 0 else 0),
                         spread=0.012)
    pizz = piece.track(1, 45, volume=96, pan=44, reverb=45)
    snd.arpeggio(pizz, chords, [1, 3, 2, 3], step=0.5, low="e3", velocity=66, accent=8, ring=0)
    bass = piece.track(2, 32, volume=100, pan=64, reverb=30)
    for start, length, name in chords:
        k = snd.bass_key(name, "e1")
        for i in range(8):
            bass.note(start + i * 0.5, 0.4, k, 74 if i % 2 == 0 else 60)
    cello = piece.track(3, 42, volume=84, pan=56, reverb=60)
    cello.line(0, "e3:8 c3:4 b2:4 e3:8 a2:4 b2:4 c3:8 a2:4 b2:4 e3:4 d3:4 c3:4 b2:4", velocity=60, legato=1.0)
    oboe = piece.track(4, 68, volume=90, pan=60, reverb=65)
    oboe.line(16, "e5:1 f#5:1 g5:1 f#5:.5 e5:.5  b4:4  c5:1 d5:1 e5:1 d5:.5 c5:.5  b4:2 d#5:2", velocity=72)
    oboe.line(48, "g5:1 f#5:1 e5:1 d5:.5 c5:.5  b4:2 a4:2  c5:1 b4:1 a4:1 g4:.5 a4:.5  b4:4", velocity=76)
    drums = piece.track(9, 0, volume=70, pan=64, reverb=35)
    for i in range(128):
        drums.note(i * 0.5, 0.25, 42, 30 if i % 2 else 40)  # closed hi-hat
    for bar in range(16):
        drums.note(bar * 4, 0.5, 36, 60)
        drums.note(bar * 4 + 2.5, 0.5, 36, 44)
    return piece


def make(out):
    snd.render_loop(theme(), out, "Assets/c020/sound/bgm/sound01.mp3")
    snd.render_loop(calm(), out, "Assets/c020/sound/bgm/sound02.mp3")
    snd.render_loop(tense(), out, "Assets/c020/sound/bgm/sound03.mp3")


if __name__ == "__main__":
    snd.run(make)
