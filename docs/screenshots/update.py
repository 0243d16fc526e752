#!/usr/bin/python3
"""Moves freshly taken pictures into the tree, keeping each committed one they barely differ from.

    /usr/bin/python3 docs/screenshots/update.py --new DIR --tree DIR NAME...

NAME is a picture's path under both folders. The software renderer rounds a little differently
from one processor to the next, so a picture whose every pixel lies within TOLERANCE levels (in
each channel) of the committed one is the same picture: the committed file stays, and the tree
stays clean. Any larger difference, another size or a new picture is written.
"""
import argparse
import os
import shutil
import sys

from PIL import Image, ImageChops

TOLERANCE = 8


def close(a_path, b_path):
    """Whether the two pictures have one size and no channel of a pixel more than TOLERANCE apart."""
    with Image.open(a_path) as a, Image.open(b_path) as b:
        if a.size != b.size:
            return False
        a, b = a.convert("RGBA"), b.convert("RGBA")
        return all(high <= TOLERANCE for _, high in ImageChops.difference(a, b).getextrema())


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--new", required=True, help="the folder the new pictures are in")
    ap.add_argument("--tree", required=True, help="the folder of the committed pictures")
    ap.add_argument("names", nargs="+")
    args = ap.parse_args()
    kept = rewritten = added = 0
    for name in args.names:
        new, old = os.path.join(args.new, name), os.path.join(args.tree, name)
        if not os.path.isfile(new):
            print("screenshots: %s was not taken" % name, file=sys.stderr)
            return 1
        if os.path.isfile(old) and close(new, old):
            kept += 1
            continue
        if os.path.isfile(old):
            rewritten += 1
            print("  rewritten: %s" % name)
        else:
            added += 1
            print("  new: %s" % name)
        os.makedirs(os.path.dirname(old) or ".", exist_ok=True)
        shutil.copyfile(new, old)
    print("screenshots: %d of %d rewritten, %d new, %d kept (within %d levels of the committed picture)"
          % (rewritten, len(args.names), added, kept, TOLERANCE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
