"""Tests of the soak's tools: the tap generator's timeline and the report's checks."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_input  # noqa: E402
import report  # noqa: E402


def stats(frame, rss, peak, longest=3.0):
    return "%d\tstats: frame %d rss %d kB peak %d kB longest %.3f ms (frame %d) cpu %.3f ms mean 1.500 ms" % (
        frame, frame, rss, peak, longest, frame - 1, longest)


def header(first_loop_end, loops):
    return "# taps\n# frames 9; loop length 1 frames; first loop ends at frame %d; loops %d\n" % (first_loop_end,
                                                                                                 loops)


def played(loops):
    lines = ["%d\tscript_index = %d, story_no = 20" % (60 * c, c) for c in (1, 2, 3, 4)]
    return lines + ["%d\t# #00001" % (3000 + i) for i in range(loops)]


class Generator(unittest.TestCase):
    def test_taps_rise_and_stop_at_the_last_frame(self):
        events, first_loop_end, loops = make_input.taps(20000)
        frames = [f for f, _ in events]
        self.assertEqual(frames, sorted(set(frames)), "one tap a frame, in order")
        self.assertLessEqual(frames[-1], 20000)
        self.assertEqual(first_loop_end, sum(g for g, _ in make_input.CHAPTERS) + make_input.loop_length())
        self.assertEqual(loops, (20000 - sum(g for g, _ in make_input.CHAPTERS)) // make_input.loop_length())

    def test_every_tap_lies_on_the_screen(self):
        events, _, _ = make_input.taps(10000)
        for _, (x, y) in events:
            self.assertTrue(0 <= x < 1334 and 0 <= y < 750, (x, y))

    def test_a_run_shorter_than_a_loop_plays_none(self):
        text = make_input.render(500)
        self.assertIn("loops 0", text.splitlines()[1])


class Report(unittest.TestCase):
    def judge(self, samples, loops=2, saves=2, growth=5.0, frame_ms=16.0, first_loop_end=3000):
        lines = played(saves) + samples
        return report.judge(lines, header(first_loop_end, loops), growth, frame_ms)

    def test_flat_memory_and_short_frames_pass(self):
        figures, problems, _ = self.judge([stats(f, 90000, 100000 + f // 1000) for f in range(1000, 9001, 1000)])
        self.assertEqual(problems, [])
        self.assertIn(("loops (save points)", 2), figures)

    def test_growth_is_measured_from_the_first_window_after_the_first_loop(self):
        # The window ending at 4000 is the first wholly after frame 3000; the rise before it is start-up.
        samples = [stats(1000, 50000, 50000), stats(2000, 80000, 90000), stats(3000, 90000, 100000),
                   stats(4000, 90000, 100000), stats(5000, 90000, 104900)]
        self.assertEqual(self.judge(samples)[1], [])
        samples.append(stats(6000, 90000, 105000))
        problems = self.judge(samples)[1]
        self.assertEqual(len(problems), 1)
        self.assertIn("memory grew 5.00 %", problems[0])

    def test_a_long_frame_fails_unless_unchecked(self):
        samples = [stats(f, 90000, 100000, longest=16.5 if f == 5000 else 4.0) for f in range(1000, 7001, 1000)]
        problems = self.judge(samples)[1]
        self.assertEqual(len(problems), 1)
        self.assertIn("frame 4999 took 16.50 ms", problems[0])
        self.assertEqual(self.judge(samples, frame_ms=0)[1], [])

    def test_lost_taps_show_as_missing_save_points(self):
        samples = [stats(f, 90000, 100000) for f in range(1000, 7001, 1000)]
        problems = self.judge(samples, loops=2, saves=1)[1]
        self.assertTrue(any("save point 1 times; the input plays 2" in p for p in problems), problems)

    def test_without_figures_there_is_nothing_to_judge(self):
        figures, problems, _ = self.judge([])
        self.assertEqual(figures, [])
        self.assertIn("no stats lines", problems[0])
        figures, problems, _ = report.judge(played(1) + [stats(1000, 1, 1)], "# no header\n", 5, 16)
        self.assertIn("does not say where its first loop ends", problems[0])

    def test_too_short_for_the_memory_check(self):
        problems = self.judge([stats(1000, 90000, 100000), stats(2000, 90000, 100000)])[1]
        self.assertTrue(any("run longer" in p for p in problems), problems)
        self.assertEqual(self.judge([stats(1000, 90000, 100000)], growth=0)[1], [])


if __name__ == "__main__":
    unittest.main()
