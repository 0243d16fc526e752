"""Free fonts standing in for the ones the game names, and fallbacks for other scripts.

The engine maps font name X to fonts/X.ttf and then tries fonts/fallback/* in name
order for glyphs the main font lacks. Every file is TrueType (glyf outlines);
CFF-based sources are converted, CJK is cut down to the characters the game shows.
"""
import os
import shutil

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont, newTable

import texts

# (file in Resources/fonts, source, collection index, Debian package, what for)
FONTS = [
    ("Impact.ttf", "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf", None, "fonts-roboto-unhinted",
     "stands in for \"Impact\": Roboto Condensed Bold (Latin, Cyrillic, Greek)"),
    ("comic sans.ttf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf", None, "fonts-comic-neue",
     "stands in for \"comic sans\": Comic Neue Bold"),
    ("fallback/10-dejavu.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", None, "fonts-dejavu-core",
     "fallback: DejaVu Sans Bold (Latin, Cyrillic, Greek, symbols)"),
    ("fallback/20-arabic.ttf", "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf", None, "fonts-noto-core",
     "fallback: Noto Sans Arabic Bold"),
    ("fallback/30-devanagari.ttf", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", None, "fonts-noto-core",
     "fallback: Noto Sans Devanagari Bold (Hindi)"),
    ("fallback/40-cjk.ttf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2, "fonts-noto-cjk",
     "fallback: Noto Sans CJK SC Bold, cut to the game's Chinese, Japanese and Korean characters"),
]
LICENSES = {
    "fonts-roboto-unhinted": "LICENSES/fonts-roboto-unhinted.txt",
    "fonts-comic-neue": "LICENSES/fonts-comic-neue.txt",
    "fonts-dejavu-core": "LICENSES/fonts-dejavu-core.txt",
    "fonts-noto-core": "LICENSES/fonts-noto-core.txt",
    "fonts-noto-cjk": "LICENSES/fonts-noto-cjk.txt",
}


def _to_truetype(font):
    """Cubic CFF outlines -> quadratic glyf outlines."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        tt_pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(tt_pen, 1.0, reverse_direction=True))
        glyphs[name] = tt_pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, g in glyphs.items():
        adv = hmtx.metrics[name][0]
        hmtx.metrics[name] = (adv, getattr(g, "xMin", 0) if g.numberOfContours else 0)
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for attr in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                 "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, attr, 0)
    maxp.maxZones = 1
    font["maxp"] = maxp
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


def _load(src, index):
    return TTFont(src, fontNumber=index if index is not None else -1, recalcTimestamp=False, lazy=False)


def write_all(out):
    base = os.path.join(out, "fonts")
    os.makedirs(os.path.join(base, "fallback"), exist_ok=True)
    os.makedirs(os.path.join(base, "LICENSES"), exist_ok=True)
    cjk_text = "".join(sorted(c for c in texts.all_characters() if ord(c) >= 0x2E80)) + "0123456789:"
    for name, src, index, pkg, _ in FONTS:
        dst = os.path.join(base, name)
        if name.endswith("40-cjk.ttf"):
            font = _load(src, index)
            opts = Options()
            opts.layout_features = ["*"]
            opts.name_IDs = ["*"]
            opts.notdef_outline = True
            sub = Subsetter(opts)
            sub.populate(text=cjk_text)
            sub.subset(font)
            _to_truetype(font)
            font.save(dst)
        elif src.endswith(".otf"):
            font = _load(src, index)
            _to_truetype(font)
            font.save(dst)
        else:
            shutil.copyfile(src, dst)
    for pkg, rel in LICENSES.items():
        shutil.copyfile("/usr/share/doc/%s/copyright" % pkg, os.path.join(base, rel))
