#!/usr/bin/python3
"""Checks that the committed art is what the art scripts make: runs every
make_*.py in the scripts folder with --out into a temporary folder and compares
each output byte for byte with the committed file at the same path under the
script's own output folder (assets/ unless the script says otherwise; asked
with --print-out-root).

Exit status: 0 all equal; 1 a difference, a missing file or a failed script
(each named); 77 skipped because a script reports its drawing kit missing.

    python3 tools/art/check_art.py [--scripts DIR] [--repo DIR]
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(os.path.dirname(HERE))
MISSING_EXIT = 77  # the same status mirokan_art uses when Pillow or the font is missing


def art_scripts(folder):
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)
                  if n.startswith("make_") and n.endswith(".py"))


def outputs(root):
    """Asset-relative paths of every file under root, sorted."""
    found = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for n in sorted(files):
            found.append(os.path.relpath(os.path.join(base, n), root).replace(os.sep, "/"))
    return found


def pixels_equal(a, b):
    """True when both files are pictures with the same pixels, None when that
    cannot be told (not pictures, or no Pillow)."""
    try:
        from PIL import Image
    except ImportError:
        return None
    try:
        with Image.open(a) as ia, Image.open(b) as ib:
            return ia.size == ib.size and ia.convert("RGBA").tobytes() == ib.convert("RGBA").tobytes()
    except Exception:
        return None


def _stderr_tail(run):
    lines = run.stderr.strip().splitlines()
    return lines[-1] if lines else "(no message)"


def _make(python, script, tmp):
    """Runs one script: (name, status, message, asset-relative root, output folder).
    status is "ok", "skip" or "fail"."""
    name = os.path.basename(script)
    ask = subprocess.run([python, script, "--print-out-root"], capture_output=True, text=True)
    if ask.returncode == MISSING_EXIT:
        return name, "skip", _stderr_tail(ask), None, None
    root = ask.stdout.strip()
    rel_root = os.path.relpath(root, REPO_ROOT).replace(os.sep, "/") if root else ".."
    if ask.returncode != 0 or rel_root.startswith(".."):
        return name, "fail", ("does not name an output folder inside the repository with --print-out-root "
                              "(art scripts start through mirokan_art.run): %s"
                              % (_stderr_tail(ask) if ask.returncode else root or "(nothing)")), None, None
    out = os.path.join(tmp, name[:-3])
    run = subprocess.run([python, script, "--out", out], capture_output=True, text=True)
    if run.returncode == MISSING_EXIT:
        return name, "skip", _stderr_tail(run), None, None
    if run.returncode != 0:
        return name, "fail", "failed (exit %d): %s" % (run.returncode, _stderr_tail(run)), None, None
    return name, "ok", "", rel_root, out


def check(scripts_dir, repo_dir, python=sys.executable):
    """Returns (status, lines of report)."""
    scripts = art_scripts(scripts_dir)
    if not scripts:
        return 1, ["FAILED: no make_*.py art scripts in %s" % scripts_dir]
    problems = []
    made_by = {}
    with tempfile.TemporaryDirectory(prefix="mirokan-art-") as tmp:
        # The scripts are independent: run them side by side, judge them in name order.
        workers = max(1, min(8, os.cpu_count() or 1, len(scripts)))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = list(pool.map(lambda script: _make(python, script, tmp), scripts))
        skipped = [(name, message) for name, status, message, _, _ in results if status == "skip"]
        if skipped:
            return MISSING_EXIT, ["SKIPPED: %s cannot draw here: %s" % item for item in skipped]
        for name, status, message, rel_root, out in results:
            if status == "fail":
                problems.append("%s %s" % (name, message))
                continue
            made = outputs(out) if os.path.isdir(out) else []
            if not made:
                problems.append("%s wrote nothing under --out" % name)
            for rel in made:
                shown = rel_root + "/" + rel if rel_root != "." else rel
                if shown in made_by:
                    problems.append("%s: written by both %s and %s" % (shown, made_by[shown], name))
                    continue
                made_by[shown] = name
                fresh = os.path.join(out, rel)
                committed = os.path.join(repo_dir, shown)
                if not os.path.isfile(committed):
                    problems.append("%s: made by %s but not committed" % (shown, name))
                    continue
                with open(fresh, "rb") as f1, open(committed, "rb") as f2:
                    if f1.read() == f2.read():
                        continue
                hint = {True: " (same pixels, different encoding: another Pillow or zlib?)",
                        False: " (the pixels differ)", None: ""}[pixels_equal(fresh, committed)]
                problems.append("%s differs from what %s makes%s" % (shown, name, hint))
    if problems:
        return 1, ["FAILED: " + p for p in problems] + [
            "regenerate with the script named and commit the result, or mend the script"]
    return 0, ["art: %d files from %d scripts equal the committed ones" % (len(made_by), len(scripts))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scripts", default=HERE, help="folder of the make_*.py scripts")
    parser.add_argument("--repo", default=REPO_ROOT,
                        help="the tree holding the committed files (default: this repository)")
    args = parser.parse_args()
    status, lines = check(args.scripts, args.repo)
    for line in lines:
        print(line)
    sys.exit(status)


if __name__ == "__main__":
    main()
