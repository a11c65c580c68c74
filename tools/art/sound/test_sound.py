#!/usr/bin/python3
"""The committed music and effects, as the game's decoder reads them.

Each music file decodes to exactly the length its piece is composed for (the
encoder's delay and padding are trimmed, so the loop keeps its beat) and
steps from its last sample to its first hardly more than it steps anywhere
near X and nothing
reaches full scale; every sound the stories ask for by number is there; the
tree stays small. The MIDI writer's variable-length numbers are those of the
Standard MIDI File format.

    tools/art/sound/test_sound.py        (exit 77 when lame or sox is missing)
"""
import ctypes
import ctypes.util
import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mirokan_sound as snd  # noqa: E402
import sound_report  # noqa: E402
import make_title_music  # noqa: E402
import make_story9_music  # noqa: E402
import make_story17_music  # noqa: E402
import make_story20_music  # noqa: E402

ASSETS = snd.DEFAULT_OUT
STORIES = (9, 17, 20)


def pieces():
    """Committed music file -> the piece it is rendered from."""
    found = {"sound/bgm/sound01.mp3": make_title_music.title_theme()}
    for story, module in ((9, make_story9_music), (17, make_story17_music), (20, make_story20_music)):
        for number, make in ((1, module.theme), (2, module.calm), (3, module.tense)):
            found["Assets/c%03d/sound/bgm/sound%02d.mp3" % (story, number)] = make()
    return found


class MusicLoops(unittest.TestCase):
    measured = {}

    @classmethod
    def setUpClass(cls):
        for rel, piece in pieces().items():
            cls.measured[rel] = (piece, sound_report.measure(os.path.join(ASSETS, rel), True))

    def test_each_loop_decodes_to_its_composed_length(self):
        for rel, (piece, m) in self.measured.items():
            with self.subTest(rel):
                self.assertEqual(m["samples"], piece.loop_samples)
                self.assertEqual(m["rate"], snd.RATE)

    def test_no_click_where_the_music_loops(self):
        for rel, (piece, m) in self.measured.items():
            with self.subTest(rel):
                # Cut without folding the ringing back, these loops step 1.7 to 1.9 times
                # the largest step near the junction; folded, at most 1.2 times.
                self.assertLessEqual(m["step"], 1.5 * m["near"], "the loop junction clicks")

    def test_loops_are_between_half_a_minute_and_a_minute(self):
        for rel, (piece, m) in self.measured.items():
            with self.subTest(rel):
                self.assertTrue(30 <= m["seconds"] <= 60, m["seconds"])

    def test_music_levels_are_even_and_nothing_clips(self):
        for rel, (piece, m) in self.measured.items():
            with self.subTest(rel):
                self.assertAlmostEqual(m["lufs"], snd.MUSIC_LUFS, delta=0.7)
                self.assertLess(m["peak"], -0.3)
                # A constant offset (some sound-font pads carry one) counts as loudness and eats headroom.
                self.assertLess(m["dc"], 0.001)


def mpg123_frames(path):
    """Sample frames that libmpg123, the decoder SDL_mixer plays MP3 music with,
    gives for a file with its default (gapless) settings; None without it."""
    name = ctypes.util.find_library("mpg123")
    if not name:
        return None
    lib = ctypes.CDLL(name)
    lib.mpg123_new.restype = ctypes.c_void_p
    lib.mpg123_init()
    handle = ctypes.c_void_p(lib.mpg123_new(None, None))
    try:
        if lib.mpg123_open(handle, path.encode()) != 0:
            raise RuntimeError("libmpg123 cannot open " + path)
        rate, channels, encoding = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
        lib.mpg123_getformat(handle, ctypes.byref(rate), ctypes.byref(channels), ctypes.byref(encoding))
        buf, got, total = ctypes.create_string_buffer(1 << 16), ctypes.c_size_t(), 0
        new_format, ok = -11, 0
        while True:
            status = lib.mpg123_read(handle, buf, len(buf), ctypes.byref(got))
            total += got.value
            if status not in (ok, new_format):
                break
        return total // (2 * channels.value)  # 16-bit samples by default
    finally:
        lib.mpg123_close(handle)
        lib.mpg123_delete(handle)


class GameDecoder(unittest.TestCase):
    @unittest.skipUnless(ctypes.util.find_library("mpg123"), "libmpg123 is not installed")
    def test_the_games_decoder_plays_each_loop_at_its_composed_length(self):
        for rel, piece in pieces().items():
            with self.subTest(rel):
                self.assertEqual(mpg123_frames(os.path.join(ASSETS, rel)), piece.loop_samples)


class Effects(unittest.TestCase):
    def test_effects_reach_their_level_or_the_peak_ceiling(self):
        for number in range(10, 16):
            rel = "Assets/c009/sound/se/sound%02d.mp3" % number
            with self.subTest(rel):
                m = sound_report.measure(os.path.join(ASSETS, rel), False)
                # A sparse sound (steps, a door) meets the ceiling before its loudness target;
                # a tap is too short to have a loudness and is levelled by its RMS.
                level, target = ((m["lufs"], snd.EFFECT_LUFS) if m["lufs"] is not None
                                 else (m["rms"], snd.SHORT_EFFECT_RMS_DB))
                self.assertTrue(abs(level - target) <= 1.0 or m["peak"] >= snd.PEAK_CEILING_DB - 1.0,
                                (level, m["peak"]))
                self.assertLess(m["peak"], -0.3)
                self.assertLess(m["seconds"], 4)


class Names(unittest.TestCase):
    def test_every_sound_the_stories_ask_for_is_committed(self):
        wanted = ["sound/bgm/sound01.mp3"]
        for story in STORIES:
            wanted += ["Assets/c%03d/sound/bgm/sound%02d.mp3" % (story, n) for n in (1, 2, 3)]
            wanted += ["Assets/c%03d/sound/se/sound%02d.mp3" % (story, n) for n in range(10, 16)]
        missing = [w for w in wanted if not os.path.isfile(os.path.join(ASSETS, w))]
        self.assertEqual(missing, [])

    def test_the_sound_tree_stays_under_four_megabytes(self):
        total = sum(os.path.getsize(f) for f in sound_report.committed())
        self.assertLess(total, 4_000_000)


class MidiNumbers(unittest.TestCase):
    def test_variable_length_quantities_match_the_file_format(self):
        # The worked examples that the Standard MIDI File format gives for its numbers.
        for value, coded in ((0, "00"), (0x40, "40"), (0x7F, "7F"), (0x80, "8100"), (0x2000, "C000"),
                             (0x3FFF, "FF7F"), (0x4000, "818000"), (0x100000, "C08000"),
                             (0x1FFFFF, "FFFF7F"), (0x200000, "81808000"), (0x0FFFFFFF, "FFFFFF7F")):
            self.assertEqual(snd.vlq(value).hex().upper(), coded)
        with self.assertRaises(ValueError):
            snd.vlq(0x10000000)

    def test_note_names(self):
        self.assertEqual([snd.pitch(n) for n in ("c4", "a4", "c#4", "db4", "b3", "c-1", "g9")],
                         [60, 69, 61, 61, 59, 0, 127])


if __name__ == "__main__":
    for tool in ("lame", "sox"):
        if shutil.which(tool) is None:
            print("SKIPPED: %s is not installed (scripts/setup.sh --art)" % tool)
            sys.exit(snd.MISSING_EXIT)
    unittest.main(verbosity=2)
