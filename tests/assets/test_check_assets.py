#!/usr/bin/python3
"""The asset check finds each kind of fault it is there for, on a small made-up Resources tree.

    /usr/bin/python3 tests/assets/test_check_assets.py
"""
import os
import plistlib
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REAL = os.path.join(HERE, "..", "..", "Resources")
sys.path.insert(0, HERE)
import check_assets  # noqa: E402


def png(path, w, h, ctype=6):
    channels = {6: 4, 2: 3}[ctype]
    raw = b"".join(b"\x00" + b"\x80" * (w * channels) for _ in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def overwrite(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Fixture:
    """A tree that passes: one image, a two-picture format, a sound, a particle, the texts, fonts, code."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="assets-check-")
        self.res = os.path.join(self.root, "Resources")
        self.classes = os.path.join(self.root, "Classes")
        os.makedirs(os.path.join(self.res, "fonts", "fallback"))
        os.makedirs(self.classes)
        png(self.path("a.png"), 4, 2)
        png(self.path("f1.png"), 3, 3)
        png(self.path("f2.png"), 3, 3)
        shutil.copyfile(os.path.join(REAL, "touch tap.mp3"), self.path("s.mp3"))
        self.secs = check_assets.mp3_seconds(self.path("s.mp3"))
        with open(os.path.join(REAL, "MagicStars.plist"), "rb") as f:
            self.particle = plistlib.load(f)
        self.particle["texture"] = "a.png"
        self.write_plist("p.plist", self.particle)
        with open(os.path.join(REAL, "MultiLanguage.plist"), "rb") as f:
            self.texts = plistlib.load(f)
        self.write_plist("MultiLanguage.plist", self.texts)
        fonts = ["fonts/Impact.ttf", "fonts/comic sans.ttf"] + ["fonts/fallback/" + n for n in
                                                                 sorted(os.listdir(os.path.join(REAL, "fonts", "fallback")))]
        for n in fonts:
            os.symlink(os.path.abspath(os.path.join(REAL, n)), self.path(n))
        self.rows = [("a.png", "image", "4x2"), ("f1.png", "image", "3x3"), ("f2.png", "image", "3x3"),
                     ("f%d.png", "format", "1..2"), ("s.mp3", "sound", "%.3f" % self.secs), ("p.plist", "particle", "-"),
                     ("MultiLanguage.plist", "text", "-"), ("Image_Save.png", "runtime", "-")]
        self.rows += [(n, "font", "-") for n in fonts]
        self.write_manifest()
        self.code('auto a = "a.png"; auto f = "f%d.png"; save("Image_Save.png"); play("s.mp3");')

    def path(self, name):
        return os.path.join(self.res, name)

    def write_plist(self, name, d):
        with open(self.path(name), "wb") as f:
            plistlib.dump(d, f)

    def write_manifest(self):
        with open(self.path("manifest.tsv"), "w") as f:
            f.write("# test\n" + "".join("%s\t%s\t%s\tnote\n" % r for r in self.rows))

    def code(self, text):
        with open(os.path.join(self.classes, "Scene.cpp"), "w") as f:
            f.write(text + "\n")

    def run(self, max_mb=25):
        return check_assets.check(self.res, self.classes, max_mb)[0]


class CheckFindsFaults(unittest.TestCase):
    def setUp(self):
        self.fx = Fixture()

    def tearDown(self):
        shutil.rmtree(self.fx.root)

    def test_healthy_tree_passes(self):
        self.assertEqual(self.fx.run(), [])

    def test_each_fault_is_reported(self):
        fx = self.fx

        def drop_row(name):
            fx.rows = [r for r in fx.rows if r[0] != name]
            fx.write_manifest()

        def set_row(name, size):
            fx.rows = [(n, k, size if n == name else s) for n, k, s in fx.rows]
            fx.write_manifest()

        def particle(**change):
            d = dict(fx.particle, **change)
            for k, v in change.items():
                if v is None:
                    del d[k]
            fx.write_plist("p.plist", d)

        def texts(**change):
            d = dict(fx.texts, **change)
            for k, v in change.items():
                if v is None:
                    del d[k]
            fx.write_plist("MultiLanguage.plist", d)

        cases = [
            ("missing file", lambda: os.remove(fx.path("f2.png")), "f2.png: listed in the manifest, missing"),
            ("wrong picture size", lambda: png(fx.path("a.png"), 3, 3), "a.png: is 3x3, manifest says 4x2"),
            ("picture without alpha", lambda: png(fx.path("a.png"), 4, 2, ctype=2), "want RGBA"),
            ("file not in manifest", lambda: png(fx.path("extra.png"), 1, 1), "extra.png: in Resources but not in the manifest"),
            ("format row without its pictures", lambda: drop_row("f2.png"), "expands to 'f2.png', which has no line"),
            ("run-time file shipped", lambda: png(fx.path("Image_Save.png"), 1, 1), "must not ship"),
            ("sound length changed", lambda: set_row("s.mp3", "9.000"), "s.mp3: lasts"),
            ("not an mp3", lambda: overwrite(fx.path("s.mp3"), b"RIFF0000WAVE"), "not an MP3"),
            ("code names a missing asset", lambda: fx.code('play("missing.mp3");'), "'missing.mp3' is not in Resources"),
            ("code format expands to a missing file", lambda: os.remove(fx.path("f1.png")), "expands to 'f1.png', missing"),
            ("code format matching nothing", lambda: fx.code('load("g%d.png");'), "format 'g%d.png' matches no asset"),
            ("particle key missing", lambda: particle(speed=None), "p.plist: missing speed"),
            ("particle integer for a real", lambda: particle(lifespan=2), "lifespan should be float"),
            ("particle colour out of range", lambda: particle(startColor=[1.0, 2.0, 0.0, 1.0]), "four reals in 0..1"),
            ("particle texture absent", lambda: particle(texture="nope.png"), "texture 'nope.png' is not an image"),
            ("text key missing", lambda: texts(Jump=None), "key 'Jump' missing"),
            ("text with ten languages", lambda: texts(Dance=["x"] * 10), "'Dance' needs 11 non-empty strings"),
            ("text no font can draw", lambda: texts(Jump=["\u16a0"] * 10 + ["Jump"]), "no font draws"),
            ("over the size limit", lambda: None, "limit"),
        ]
        for label, spoil, expected in cases:
            with self.subTest(label):
                self.tearDown()
                self.setUp()
                fx = self.fx
                spoil()
                problems = fx.run(max_mb=0.0001 if label == "over the size limit" else 25)
                self.assertTrue(any(expected in p for p in problems), "%s: %r not in %r" % (label, expected, problems))

    def test_expand_ranges_and_lists(self):
        self.assertEqual(check_assets.expand("char%d_%d.png", "1..2;1..2"),
                         ["char1_1.png", "char1_2.png", "char2_1.png", "char2_2.png"])
        self.assertEqual(check_assets.expand("View %d  emotion.mp3", "1..2,5"),
                         ["View 1  emotion.mp3", "View 2  emotion.mp3", "View 5  emotion.mp3"])
        self.assertEqual(check_assets.expand("Title_%s.png", "English,Dutch"), ["Title_English.png", "Title_Dutch.png"])
        with self.assertRaises(ValueError):
            check_assets.expand("x%d_%d.png", "1..2")


if __name__ == "__main__":
    unittest.main()
