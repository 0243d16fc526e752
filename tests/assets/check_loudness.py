#!/usr/bin/python3
"""Every shipped sound was measured as it ships, and every voice line and effect is as loud as the rest.

    /usr/bin/python3 tests/assets/check_loudness.py --resources Resources --table tools/assets/loudness.tsv

The generator measures each MP3 it writes (ITU-R BS.1770 loudness) into the table with the file's
SHA-256; this check needs only the standard library: a sound missing from the table, a file changed
since it was measured, or a voice or effect outside the band fails.
"""
import argparse
import hashlib
import os
import sys


def read_table(path, problems):
    band, rows = None, {}
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            cols = line.rstrip("\n").split("\t")
            if cols[0] == "# band" and len(cols) >= 3:
                band = (float(cols[1]), float(cols[2]))
                continue
            if not cols[0] or cols[0].startswith("#"):
                continue
            if len(cols) != 6:
                problems.append("%s line %d: want 6 tab-separated columns, got %d" % (path, no, len(cols)))
                continue
            name, kind, seconds, lufs, peak, digest = cols
            rows[name] = (kind, float(seconds), float(lufs), float(peak), digest)
    if band is None:
        problems.append("%s: no band line" % path)
    return band, rows


def check(res, table):
    problems = []
    band, rows = read_table(table, problems)
    sounds = sorted(n for n in os.listdir(res) if n.lower().endswith(".mp3"))
    for name in sounds:
        if name not in rows:
            problems.append("%s: never measured (not in %s)" % (name, table))
            continue
        kind, seconds, lufs, peak, digest = rows[name]
        with open(os.path.join(res, name), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != digest:
                problems.append("%s: changed since it was measured; run the generator's sounds" % name)
        if kind not in ("voice", "effect", "music"):
            problems.append("%s: unknown kind %r" % (name, kind))
        if kind != "music" and band and abs(lufs - band[0]) > band[1]:
            problems.append("%s: %s at %.1f LUFS, outside %.1f +- %.1f" % (name, kind, lufs, band[0], band[1]))
        if peak > 0.0:
            problems.append("%s: clips (peak %.1f dBFS)" % (name, peak))
    for name in sorted(set(rows) - set(sounds)):
        problems.append("%s: measured but not shipped" % name)
    return problems, band, rows


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", default="Resources")
    ap.add_argument("--table", default=os.path.join("tools", "assets", "loudness.tsv"))
    args = ap.parse_args(argv)
    problems, band, rows = check(args.resources, args.table)
    for p in problems:
        print("FAIL: " + p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    levelled = [r[2] for r in rows.values() if r[0] != "music"]
    print("loudness ok: %d sounds, voices and effects %.1f .. %.1f LUFS (band %.1f +- %.1f)"
          % (len(rows), min(levelled), max(levelled), band[0], band[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
