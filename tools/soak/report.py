#!/usr/bin/env python3
"""Reads a soak run's log (mirokan --log-frames --stats-every N) and the input
file it played, prints the figures and checks them:

- the run played what the input meant: every chapter started, the loop reached
  its save point as often as the input says, and no script fault;
- memory stays flat after the first loop: the highest resident memory of any
  later window is less than --max-growth percent above that of the first
  window after the first loop;
- no frame took longer than --max-frame-ms (0: not checked).

    tools/soak/report.py LOG INPUT [--csv FILE] [--plot FILE.png]
                         [--max-growth 5] [--max-frame-ms 16]

Exit status 0 when every check holds, 1 when one fails (each named), 2 when the
log has no figures to judge.
"""
import argparse
import re
import sys

STATS = re.compile(r"^(\d+)\tstats: frame (\d+) rss (-?\d+) kB peak (-?\d+) kB longest ([\d.]+) ms "
                   r"\(frame (\d+)\) cpu ([\d.]+) ms mean ([\d.]+) ms$")
HEADER = re.compile(r"first loop ends at frame (\d+); loops (\d+)")
CHAPTER = re.compile(r"\tscript_index = (\d+), story_no = 20$")


def read_samples(log_lines):
    samples = []
    for line in log_lines:
        m = STATS.match(line)
        if m:
            samples.append({
                "frame": int(m.group(2)), "rss": int(m.group(3)), "peak": int(m.group(4)),
                "longest": float(m.group(5)), "longest_frame": int(m.group(6)), "cpu": float(m.group(7)),
                "mean": float(m.group(8)),
            })
    return samples


def judge(log_lines, input_header, max_growth, max_frame_ms):
    """(figures, problems): the figures as (name, value) lines and what failed."""
    problems = []
    m = HEADER.search(input_header)
    if not m:
        return [], ["the input file does not say where its first loop ends"], []
    first_loop_end, loops = int(m.group(1)), int(m.group(2))
    samples = read_samples(log_lines)
    if not samples:
        return [], ["the log has no stats lines (was the game run with --stats-every?)"], []

    chapters = sorted({int(c.group(1)) for c in (CHAPTER.search(l) for l in log_lines) if c})
    saves = sum(1 for l in log_lines if l.endswith("\t# #00001"))
    faults = [l for l in log_lines if "script fault" in l or "not recorded as cleared" in l]
    if chapters != [1, 2, 3, 4]:
        problems.append("chapters started: %s, not 1-4" % chapters)
    if saves != loops:
        problems.append("the loop reached its save point %d times; the input plays %d loops "
                        "(a tap came before what it answers)" % (saves, loops))
    if faults:
        problems.append("script fault: %s" % faults[0])

    every = samples[0]["frame"]  # the first window ends at frame N of --stats-every N
    after = [s for s in samples if s["frame"] - every >= first_loop_end]
    longest = max(samples, key=lambda s: s["longest"])
    figures = [
        ("frames", samples[-1]["frame"]),
        ("samples", len(samples)),
        ("loops (save points)", saves),
        ("rss first sample", "%d kB" % samples[0]["rss"]),
        ("rss last sample", "%d kB" % samples[-1]["rss"]),
        ("longest frame", "%.2f ms (frame %d; cpu of its window's longest %.2f ms)"
         % (longest["longest"], longest["longest_frame"], longest["cpu"])),
        ("median of the windows' longest frames", "%.2f ms" % median([s["longest"] for s in samples])),
        ("mean frame", "%.3f ms" % (sum(s["mean"] for s in samples) / len(samples))),
    ]
    if after:
        base = after[0]
        top = max(after, key=lambda s: s["peak"])
        growth = 100.0 * (top["peak"] - base["peak"]) / base["peak"] if base["peak"] > 0 else 0.0
        figures += [
            ("peak rss, first window after the first loop", "%d kB (frame %d)" % (base["peak"], base["frame"])),
            ("peak rss, highest later window", "%d kB (frame %d)" % (top["peak"], top["frame"])),
            ("growth after the first loop", "%.2f %%" % growth),
        ]
        if max_growth > 0 and growth >= max_growth:
            problems.append("memory grew %.2f %% after the first loop (limit %g %%)" % (growth, max_growth))
    elif max_growth > 0:
        problems.append("no window lies wholly after the first loop (frame %d): run longer" % first_loop_end)
    if max_frame_ms > 0 and longest["longest"] > max_frame_ms:
        slow = sum(1 for s in samples if s["longest"] > max_frame_ms)
        problems.append("frame %d took %.2f ms (limit %g ms); %d of %d windows have a frame over it"
                        % (longest["longest_frame"], longest["longest"], max_frame_ms, slow, len(samples)))
    return figures, problems, samples


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2


def plot(samples, path, title):
    """RSS (at each sample, and the window's peak) against frames, as a small PNG."""
    from PIL import Image, ImageDraw, ImageFont
    w, h, left, right, top, bottom = 800, 420, 80, 20, 40, 50
    img = Image.new("RGB", (w, h), (255, 255, 255))
    d = ImageDraw.Draw(img)
    try:
        font = ImageFont.truetype("DejaVuSans.ttf", 13)
    except OSError:
        font = ImageFont.load_default()
    frames = [s["frame"] for s in samples]
    values = [s["rss"] / 1024 for s in samples] + [s["peak"] / 1024 for s in samples]
    x0, x1 = 0, max(frames)
    y0, y1 = 0, max(values) * 1.15
    sx = lambda f: left + (w - left - right) * (f - x0) / (x1 - x0 or 1)  # noqa: E731
    sy = lambda v: h - bottom - (h - top - bottom) * (v - y0) / (y1 - y0 or 1)  # noqa: E731
    d.rectangle([left, top, w - right, h - bottom], outline=(0, 0, 0))
    step = nice_step(y1 / 5)
    v = 0.0
    while v <= y1:
        d.line([left, sy(v), w - right, sy(v)], fill=(225, 225, 225))
        d.text((left - 8, sy(v)), "%g" % v, fill=(0, 0, 0), font=font, anchor="rm")
        v += step
    fstep = nice_step(x1 / 5)
    f = 0
    while f <= x1:
        d.line([sx(f), h - bottom, sx(f), h - bottom + 5], fill=(0, 0, 0))
        d.text((sx(f), h - bottom + 8), "{:,}".format(int(f)), fill=(0, 0, 0), font=font, anchor="ma")
        f += fstep
    for key, colour in (("peak", (200, 80, 40)), ("rss", (30, 80, 170))):
        pts = [(sx(s["frame"]), sy(s[key] / 1024)) for s in samples]
        if len(pts) > 1:
            d.line(pts, fill=colour, width=2)
        for p in pts:
            d.ellipse([p[0] - 2, p[1] - 2, p[0] + 2, p[1] + 2], fill=colour)
    d.text((left, 12), title, fill=(0, 0, 0), font=font)
    d.text((w - right - 330, 12), "blue: RSS at the sample   orange: window's peak", fill=(0, 0, 0), font=font)
    d.text(((left + w - right) / 2, h - 18), "frame", fill=(0, 0, 0), font=font, anchor="ma")
    d.text((12, top - 22), "MB", fill=(0, 0, 0), font=font)
    img.save(path, "PNG", optimize=True)


def nice_step(raw):
    if raw <= 0:
        return 1
    magnitude = 10 ** len(str(int(raw))) / 10
    for m in (1, 2, 2.5, 5, 10):
        if raw <= m * magnitude:
            return m * magnitude
    return 10 * magnitude


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("log")
    parser.add_argument("input")
    parser.add_argument("--csv", help="write the samples as CSV")
    parser.add_argument("--plot", help="draw the memory curve into this PNG (needs Pillow)")
    parser.add_argument("--max-growth", type=float, default=5.0, help="percent; 0 leaves it unchecked")
    parser.add_argument("--max-frame-ms", type=float, default=16.0, help="0 leaves it unchecked")
    args = parser.parse_args(argv)
    with open(args.log, encoding="utf-8", errors="replace") as f:
        log_lines = f.read().splitlines()
    with open(args.input, encoding="utf-8") as f:
        header = "".join(f.readline() for _ in range(2))
    figures, problems, samples = judge(log_lines, header, args.max_growth, args.max_frame_ms)
    if not figures:
        for p in problems:
            print("soak: %s" % p, file=sys.stderr)
        return 2
    for name, value in figures:
        print("soak: %-45s %s" % (name, value))
    if args.csv:
        with open(args.csv, "w") as f:
            f.write("frame,rss_kb,peak_kb,longest_ms,longest_frame,cpu_ms,mean_ms\n")
            for s in samples:
                f.write("%d,%d,%d,%.3f,%d,%.3f,%.3f\n" % (s["frame"], s["rss"], s["peak"], s["longest"],
                                                        s["longest_frame"], s["cpu"], s["mean"]))
    if args.plot:
        plot(samples, args.plot, "Soak: resident memory, %s frames" % "{:,}".format(samples[-1]["frame"]))
    for p in problems:
        print("soak: FAILED: %s" % p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
