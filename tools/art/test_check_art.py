#!/usr/bin/python3
"""The art check names every file that differs from what its script makes.

Small stand-in scripts (no Pillow needed) drive each outcome of the check;
one case runs the real art scripts against a copy of the repository with one
committed picture altered.

    python3 tools/art/test_check_art.py
"""
import os
import shutil
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_art  # noqa: E402

ASSETS_ROOT = os.path.join(check_art.REPO_ROOT, "assets")

# A stand-in art script: answers --print-out-root with ROOT, else runs BODY
# with `out` the --out folder.
STAND_IN = textwrap.dedent('''\
    import os, sys
    if sys.argv[1:] == ["--print-out-root"]:
        print({root!r})
        sys.exit(0)
    out = sys.argv[2]
    def write(rel, data):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    ''')

PICTURE = bytes(range(256)) * 4

# name, {script name: body}, {committed path: bytes}, status, words the report must hold
CASES = [
    ("equal_files_pass",
     {"make_a_art.py": 'write("pics/a.bin", %r)' % PICTURE},
     {"assets/pics/a.bin": PICTURE}, 0, ["1 files from 1 scripts"]),
    ("one_altered_byte_is_named",
     {"make_a_art.py": 'write("pics/a.bin", %r)' % PICTURE,
      "make_b_art.py": 'write("pics/b.bin", b"same")'},
     {"assets/pics/a.bin": PICTURE[:700] + b"\x00" + PICTURE[701:], "assets/pics/b.bin": b"same"},
     1, ["assets/pics/a.bin differs from what make_a_art.py makes"]),
    ("an_output_not_committed_is_named",
     {"make_a_art.py": 'write("pics/new.bin", b"x")'}, {}, 1,
     ["assets/pics/new.bin: made by make_a_art.py but not committed"]),
    ("a_missing_kit_skips",
     {"make_a_art.py": 'sys.stderr.write("no Pillow\\n"); sys.exit(77)'}, {}, 77,
     ["SKIPPED", "no Pillow"]),
    ("a_failing_script_fails",
     {"make_a_art.py": 'sys.stderr.write("boom\\n"); sys.exit(3)',
      "make_b_art.py": 'write("pics/b.bin", b"same")'},
     {"assets/pics/b.bin": b"same"}, 1, ["make_a_art.py failed (exit 3): boom"]),
    ("a_file_written_by_two_scripts_fails",
     {"make_a_art.py": 'write("pics/a.bin", b"1")', "make_b_art.py": 'write("pics/a.bin", b"1")'},
     {"assets/pics/a.bin": b"1"}, 1, ["assets/pics/a.bin: written by both make_a_art.py and make_b_art.py"]),
    ("a_script_writing_nothing_fails",
     {"make_a_art.py": 'pass'}, {}, 1, ["make_a_art.py wrote nothing"]),
    ("no_scripts_fails", {}, {}, 1, ["no make_*.py art scripts"]),
]


def write_tree(root, files):
    for rel, data in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


class CheckArt(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mirokan-art-test-")
        self.addCleanup(shutil.rmtree, self.tmp)

    def test_outcomes(self):
        for name, scripts, committed, status, words in CASES:
            with self.subTest(name):
                case = os.path.join(self.tmp, name)
                scripts_dir, repo = os.path.join(case, "scripts"), os.path.join(case, "repo")
                os.makedirs(scripts_dir)
                for script, body in scripts.items():
                    write_tree(scripts_dir, {script: (STAND_IN.format(root=ASSETS_ROOT) + body + "\n").encode()})
                write_tree(repo, committed)
                got, lines = check_art.check(scripts_dir, repo)
                report = "\n".join(lines)
                self.assertEqual(got, status, report)
                for w in words:
                    self.assertIn(w, report)

    def test_an_output_folder_outside_the_repository_is_refused(self):
        scripts_dir = os.path.join(self.tmp, "scripts")
        write_tree(scripts_dir, {"make_a_art.py": (STAND_IN.format(root=self.tmp) + 'write("a.bin", b"1")\n').encode()})
        got, lines = check_art.check(scripts_dir, self.tmp)
        self.assertEqual(got, 1)
        self.assertIn("does not name an output folder inside the repository", "\n".join(lines))

    def test_the_real_scripts_name_an_altered_committed_picture(self):
        status, lines = check_art.check(HERE, check_art.REPO_ROOT)
        if status == check_art.MISSING_EXIT:
            self.skipTest("\n".join(lines))
        self.assertEqual(status, 0, "\n".join(lines))
        repo = os.path.join(self.tmp, "repo")
        for tree in ("assets", "soak/assets", "docs/images", "packaging", "storydata"):
            if os.path.isdir(os.path.join(check_art.REPO_ROOT, tree)):
                shutil.copytree(os.path.join(check_art.REPO_ROOT, tree), os.path.join(repo, tree))
        dot = os.path.join(repo, "assets/images/load_icon/load_dot.png")
        with open(dot, "r+b") as f:
            data = bytearray(f.read())
            data[len(data) // 2] ^= 0x01
            f.seek(0)
            f.write(data)
        status, lines = check_art.check(HERE, repo)
        report = "\n".join(lines)
        self.assertEqual(status, 1, report)
        self.assertIn("assets/images/load_icon/load_dot.png differs from what make_widget_art.py makes", report)
        self.assertEqual(sum("FAILED" in line for line in lines), 1, report)


if __name__ == "__main__":
    unittest.main(verbosity=2)
