#!/usr/bin/python3
"""docs/screenshots/update.py keeps a committed picture the new one barely differs from.

    test_screenshots_update.py PATH/TO/update.py
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

UPDATE = None


def picture(path, size=(40, 30), shift=None, compress=6):
    """A noisy picture, the same one each time; shift(x, y, rgba) changes pixels."""
    rng = random.Random(7)
    img = Image.new("RGBA", size)
    for y in range(size[1]):
        for x in range(size[0]):
            rgba = [rng.randrange(20, 236) for _ in range(3)] + [255]
            if shift:
                rgba = shift(x, y, rgba)
            img.putpixel((x, y), tuple(rgba))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, compress_level=compress)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Update(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="screenshots-update-")
        self.new = os.path.join(self.root, "new")
        self.tree = os.path.join(self.root, "tree")

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_update(self, names):
        return subprocess.run([sys.executable, UPDATE, "--new", self.new, "--tree", self.tree] + names,
                              capture_output=True, text=True)

    def test_rounding_keeps_the_committed_file_and_a_change_rewrites_it(self):
        def plus(n, where=lambda x, y: True):
            return lambda x, y, c: [min(255, v + n) if where(x, y) and i < 3 else v
                                    for i, v in enumerate(c)]
        cases = [
            # name, committed picture, new picture, kept?
            ("same-pixels.png", {}, {"compress": 1}, True),  # other bytes, the same pixels
            ("rounded.png", {}, {"shift": plus(8)}, True),  # every pixel 8 levels off
            ("changed.png", {}, {"shift": plus(9, lambda x, y: (x, y) == (3, 4))}, False),
            ("resized.png", {}, {"size": (40, 31)}, False),
        ]
        for name, old, new, _ in cases:
            picture(os.path.join(self.tree, "d", name), **old)
            picture(os.path.join(self.new, "d", name), **new)
        picture(os.path.join(self.new, "d", "added.png"))
        before = {name: read(os.path.join(self.tree, "d", name)) for name, *_ in cases}

        names = ["d/" + c[0] for c in cases] + ["d/added.png"]
        r = self.run_update(names)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, _, _, kept in cases:
            now = read(os.path.join(self.tree, "d", name))
            if kept:
                self.assertEqual(now, before[name], name)
            else:
                self.assertEqual(now, read(os.path.join(self.new, "d", name)), name)
        self.assertEqual(read(os.path.join(self.tree, "d", "added.png")),
                         read(os.path.join(self.new, "d", "added.png")))
        self.assertIn("screenshots: 2 of 5 rewritten, 1 new, 2 kept", r.stdout)

    def test_a_picture_not_taken_is_an_error(self):
        r = self.run_update(["d/missing.png"])
        self.assertEqual(r.returncode, 1)
        self.assertIn("d/missing.png was not taken", r.stderr)


if __name__ == "__main__":
    UPDATE = sys.argv.pop(1)
    unittest.main()
