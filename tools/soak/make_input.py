#!/usr/bin/env python3
"""The soak's scripted input: the taps that play story 20's soak chapters
(soak/assets/Assets/c020/scripts/1-4.mas) from chapter 1 through the loop of chapter
4, repeated until the last frame. Lines are "FRAME tap X Y" in design points
from the top left, y down, as the game's --input reads them.

    tools/soak/make_input.py [--frames N] [-o FILE]

The chapters wait for a tap at every page end and menu, so the game follows
the taps as long as each comes after what it answers is on the screen; every
gap below is the frames the stage needs before the tap (transitions, typing at
2 frames a character, a menu opening) plus some slack. The header says where
the first loop of chapter 4 ends, so that scripts/soak.sh knows which memory
samples come after it.
"""
import argparse
import os
import sys
import tempfile

PAGE = (600, 300)            # anywhere on the stage ends a page
SETTINGS = (230, 42)         # the settings button
PANEL_LOG = (823, 624)       # the panel's back-log button
LOG_CLOSE = (912, 39)        # the back log's close button
PANEL_STORY_MAP = (572, 624)  # asks for the story map: a confirm dialog
DIALOG_NO = (806, 466)       # the dialog's "no"
PANEL_OK = (1050, 624)       # closes the panel
QUESTION_OK = (467, 515)     # the answer's confirmation


def menu_row(k):
    """Row k of the command or map menu (100 high at a pitch of 105)."""
    return (1100, 100 + 105 * k)


def answer(k):
    """Answer k of the question list (cells 180 high from the top)."""
    return (667, 65 + 180 * k)


SLACK = 30

# Chapters 1-3: (frames after the previous tap, point). The first gap counts from
# frame 0; the scene starts the chapter's script in frame 61, and a chapter that
# ends starts the next one 60 frames later.
CHAPTERS = [
    (61 + 24 + 2 * 15 + SLACK, PAGE),           # ch 1: cross-fade in, narration
    (2 * 17 + SLACK + 10, PAGE),                # ch 1: name plate, colours
    (31 + 60 + 1 + 20 + 20 + 2 * 19 + SLACK, PAGE),  # ch 2: fade, next chapter, bg, portrait
    (17 + SLACK, menu_row(0)),                  # ch 2: command menu
    (9 + 2 * 12 + SLACK, PAGE),                 # ch 2: page after the answer
    (24 + 60 + 1 + 30 + 41 + 2 * 17 + SLACK, PAGE),  # ch 3: portrait out, next chapter, wipe, spotlight
    (31 + 60 + 1 + 1 + 2 * 19 + SLACK, PAGE),   # ch 4: fade, next chapter, cut, the first page
]


def loop_steps(n):
    """The taps of loop n of chapter 4 (see the comments in 4.mas)."""
    return [
        (20 + 1 + 2 * 17 + SLACK, PAGE),         # 1 (after the loop's save point and wait)
        (20 + 20 + 2 * 14 + SLACK, PAGE),        # 2 bg 1, portraits 0-2
        (30 + 24 + 2 * 14 + SLACK, PAGE),        # 3 one strip, expressions, portraits out
        (61 + 24 + 2 * 16 + SLACK, PAGE),        # 4 ten strips, portraits 6-8
        (4 * 32 + 24 + 24 + 2 * 14 + SLACK, PAGE),  # 5 bg 4-8, portraits cross-fade out
        (20 + 30 + 61 + 4 * 32 + 24 + 10 + 2 * 15 + SLACK, PAGE),  # 6 ERB 0-8
        (24 + 20 + 1 + 24 + 2 * 12 + SLACK, PAGE),  # 7 portrait effects
        (8 * 21 + 22 + 7 + 2 * 10 + SLACK, PAGE),   # 8 fades, flashes
        (2 * 41 + 2 * 13 + SLACK, PAGE),         # 9 spotlight
        (17 + SLACK, menu_row(n % 2)),           # command menu: look, or smoke
        (9 + 24 + 2 * 15 + SLACK, PAGE),         # the page after it
        (60 + 24 + 17 + SLACK, menu_row(n % 3)),  # map menu (after the smoke's 60-frame wait)
        (9 + 24 + 2 * 8 + SLACK, PAGE),          # arrived
        (17 + SLACK, answer(n % 2)),             # question list
        (16 + 20, QUESTION_OK),                  # confirmation
        (17 + 17 + 1 + 2 * 17 + SLACK, PAGE),    # the page after the answer
        (2 * 10 + SLACK, SETTINGS),              # last page: the settings panel
        (35, PANEL_LOG),
        (45, LOG_CLOSE),
        (35, SETTINGS),
        (35, PANEL_STORY_MAP),
        (40, DIALOG_NO),
        (35, PANEL_OK),
        (45, PAGE),                              # the page ends; save point; the loop again
    ]


def taps(frames):
    """(frame, point) for every tap up to the last frame, the frame at which
    the first loop of chapter 4 has ended (its last tap), and how many loops
    reach their save point by the last frame."""
    out = []
    frame = 0
    for gap, point in CHAPTERS:
        frame += gap
        out.append((frame, point))
    # Where the first loop ends whether or not the run gets there.
    first_loop_end = sum(gap for gap, _ in CHAPTERS) + loop_length()
    loops = 0
    n = 0
    while frame <= frames:
        for gap, point in loop_steps(n):
            frame += gap
            if frame > frames:
                break
            out.append((frame, point))
        else:
            loops += 1  # its last tap ends the page before the save point
        n += 1
    return out, first_loop_end, loops


def loop_length():
    return sum(gap for gap, _ in loop_steps(0))


def render(frames):
    events, first_loop_end, loops = taps(frames)
    lines = [
        "# The soak's taps: story 20, chapters 1-4, then chapter 4's loop (made by tools/soak/make_input.py).",
        "# frames %d; loop length %d frames; first loop ends at frame %d; loops %d"
        % (frames, loop_length(), first_loop_end, loops),
    ]
    lines += ["%d tap %d %d" % (f, x, y) for f, (x, y) in events]
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--frames", type=int, default=1_000_000, help="the run's last frame (default 1000000)")
    parser.add_argument("-o", "--output", help="the input file (default: standard output)")
    args = parser.parse_args(argv)
    if args.frames < 1:
        parser.error("--frames must be 1 or more")
    text = render(args.frames)
    if not args.output:
        sys.stdout.write(text)
        return 0
    folder = os.path.dirname(os.path.abspath(args.output))
    fd, tmp = tempfile.mkstemp(prefix=".soak-input-", dir=folder)
    try:
        with os.fdopen(fd, "w") as f:
            f.write(text)
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(tmp, 0o666 & ~mask)  # mkstemp makes it private
        os.replace(tmp, args.output)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main())
