#!/usr/bin/python3
"""Lays every picture that screenshots.sim takes, in its order, on one labelled contact sheet.

    /usr/bin/python3 docs/screenshots/contact_sheet.py [--script FILE] [--pictures DIR] [--out FILE]
    /usr/bin/python3 docs/screenshots/contact_sheet.py [--script FILE] --list

Run after panda-sim has run the script (scripts/screenshots does both). The pictures are read under
DIR (default the repository root), where the script's paths lead; --list prints those paths.
"""
import argparse
import math
import os
import shlex
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
COLUMNS, SCALE, LABEL = 3, 0.33, 22
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def shots(script):
    """The files of the script's screenshot commands, in order (paths from the repository root)."""
    out = []
    with open(script, encoding="utf-8") as f:
        for line in f:
            words = shlex.split(line, comments=True)
            if len(words) == 2 and words[0] == "screenshot":
                out.append(words[1])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--script", default=os.path.join(HERE, "screenshots.sim"))
    ap.add_argument("--pictures", default=ROOT)
    ap.add_argument("--out", default=os.path.join(HERE, "contact-sheet.png"))
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    files = shots(args.script)
    if args.list:
        print("\n".join(files))
        return 0
    missing = [f for f in files if not os.path.isfile(os.path.join(args.pictures, f))]
    if not files or missing:
        print("contact sheet: %s" % ("no screenshots in " + args.script if not files else "missing " + ", ".join(missing)),
              file=sys.stderr)
        return 1
    w, h = int(1024 * SCALE), int(768 * SCALE)
    rows = math.ceil(len(files) / COLUMNS)
    sheet = Image.new("RGB", (COLUMNS * w, rows * (h + LABEL)), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 14) if os.path.isfile(FONT) else ImageFont.load_default()
    for i, f in enumerate(files):
        x, y = (i % COLUMNS) * w, (i // COLUMNS) * (h + LABEL)
        pic = Image.open(os.path.join(args.pictures, f)).convert("RGB").resize((w, h), Image.LANCZOS)
        sheet.paste(pic, (x, y + LABEL))
        draw.text((x + 6, y + 3), os.path.splitext(os.path.basename(f))[0], fill=(40, 30, 40), font=font)
    sheet.save(args.out, optimize=True)
    print("contact sheet: %d pictures" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
