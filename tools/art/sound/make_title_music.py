#!/usr/bin/python3
"""The title music: sound/bgm/sound01.mp3, heard on the title and the story
title screens. A short elegant theme in D minor: clarinet over broken piano
chords, a bed of strings and a plucked bass; twelve bars that loop."""
import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mirokan_sound as snd

CHORDS = "Dm | Bb | Gm | A7 | Dm | F/C | Bb | Gm6 A7 | F | C | Bbmaj7 Gm7 | A7sus4 A7"
MELODY = ("a4:1.5 d5:.5 e5:1 f5:1  g5:1.5 f5:.5 d5:2  bb4:1 d5:1 g5:1 f5:.5 e5:.5  e5:2 c#5:1 a4:1 "
          "a4:1.5 d5:.5 e5:1 f5:1  a5:1.5 g5:.5 f5:1 c5:1  d5:1 f5:1 bb5:1.5 a5:.5  g5:1 e5:1 c#5:1 e5:1 "
          "f5:2 e5:.5 f5:.5 g5:1  e5:1.5 d5:.5 c5:2  d5:1 bb4:1 g4:1 bb4:1  e5:1.5 d5:.5 c#5:2")


def title_theme():
    piece = snd.Piece(bpm=76, beats=48)
    chords = snd.progression(CHORDS, 4)
    clarinet = piece.track(0, 71, volume=100, pan=60, reverb=60)
    clarinet.line(0, MELODY, velocity=82)
    piano = piece.track(1, 0, volume=92, pan=72, reverb=55)
    snd.arpeggio(piano, chords, [0, 2, 3, 4, 5, 4, 3, 2], step=0.5, low="d2", velocity=48, accent=12)
    strings = piece.track(2, 49, volume=70, pan=50, reverb=70)
    snd.pad(strings, chords, low="f3", count=4, velocity=44)
    bass = piece.track(3, 45, volume=90, pan=64, reverb=40)
    snd.root_bass(bass, chords, [0, 2], low="d2", velocity=70, length=1.5)
    return piece


def make(out):
    snd.render_loop(title_theme(), out, "sound/bgm/sound01.mp3")


if __name__ == "__main__":
    snd.run(make)
