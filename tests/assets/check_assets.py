#!/usr/bin/python3
"""Checks the shipped assets against their manifest and against the names the game's code uses.

    /usr/bin/python3 tests/assets/check_assets.py --resources Resources --classes Classes

Exits 1 and lists every problem; needs nothing beyond the Python standard library.
"""
import argparse
import os
import plistlib
import re
import struct
import sys

KINDS = ("image", "sound", "particle", "text", "font", "format", "runtime")
ASSET_EXT = (".png", ".mp3", ".plist", ".ttf", ".wav", ".jpg")
SOURCE_EXT = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".mm", ".inl")
LANGUAGES = 11
TEXT_KEYS = ("Score", "Close Eyes", "Affection", "Tongue", "Rotate", "Sit Down", "Play Dead", "Jump", "Dance")
PARTICLE_KEYS = {
    "texture": str, "maxParticles": int, "duration": float, "emissionRate": float, "lifespan": float,
    "lifespanVariance": float, "angle": float, "angleVariance": float, "speed": float, "speedVariance": float,
    "gravityX": float, "gravityY": float, "sourcePositionVarianceX": float, "sourcePositionVarianceY": float,
    "startSize": float, "startSizeVariance": float, "endSize": float, "endSizeVariance": float,
    "startColor": list, "startColorVariance": list, "endColor": list, "endColorVariance": list,
}
PARTICLE_OPTIONAL = {"startSpin": float, "startSpinVariance": float, "endSpin": float, "endSpinVariance": float,
                     "blendAdditive": bool}


# ---------------------------------------------------------------- file formats

def png_info(path):
    """(width, height, colour type) from the IHDR chunk, or None if not a PNG."""
    with open(path, "rb") as f:
        head = f.read(33)
    if len(head) < 33 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    w, h, _, ctype = struct.unpack(">IIBB", head[16:26])
    return w, h, ctype


_BITRATES = {  # (version bits, layer bits) -> kbps table for Layer III
    1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0],      # MPEG-1
    2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0],          # MPEG-2 / 2.5
}
_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_seconds(path):
    """Audio length of a Layer III MP3 by walking its frames (the info frame excluded); None if not MP3."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        pos = 10 + size
    samples = 0.0
    frames = 0
    rate = None
    while pos + 4 <= len(data):
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            if frames == 0:
                return None
            break
        ver = (b1 >> 3) & 3
        layer = (b1 >> 1) & 3
        bidx = b2 >> 4
        ridx = (b2 >> 2) & 3
        if ver == 1 or layer != 1 or bidx in (0, 15) or ridx == 3:
            return None if frames == 0 else samples / rate
        sr = _RATES[ver][ridx]
        kbps = _BITRATES[1 if ver == 3 else 2][bidx]
        per = 1152 if ver == 3 else 576
        pad = (b2 >> 1) & 1
        length = (144000 * kbps // sr if ver == 3 else 72000 * kbps // sr) + pad
        body = data[pos + 4:pos + 4 + 40]
        if frames == 0 and (b"Xing" in body or b"Info" in body):
            pass  # the encoder's info frame carries no audio
        else:
            samples += per
        rate = sr
        frames += 1
        pos += length
    return samples / rate if rate else None


def font_cmap(path):
    """Set of code points a TrueType/OpenType font maps (cmap formats 4 and 12)."""
    with open(path, "rb") as f:
        data = f.read()
    version = data[:4]
    if version not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
        raise ValueError("not an sfnt font")
    ntables = struct.unpack(">H", data[4:6])[0]
    cmap = None
    for i in range(ntables):
        tag, _, off, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if tag == b"cmap":
            cmap = off
    if cmap is None:
        raise ValueError("no cmap")
    points = set()
    n = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    for i in range(n):
        pid, eid, off = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        t = cmap + off
        fmt = struct.unpack(">H", data[t:t + 2])[0]
        if fmt == 4:
            segx2 = struct.unpack(">H", data[t + 6:t + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack(">%dH" % seg, data[t + 14:t + 14 + segx2])
            starts = struct.unpack(">%dH" % seg, data[t + 16 + segx2:t + 16 + 2 * segx2])
            deltas = struct.unpack(">%dh" % seg, data[t + 16 + 2 * segx2:t + 16 + 3 * segx2])
            ro_base = t + 16 + 3 * segx2
            ranges = struct.unpack(">%dH" % seg, data[ro_base:ro_base + segx2])
            for k in range(seg):
                for cp in range(starts[k], ends[k] + 1):
                    if cp == 0xFFFF:
                        continue
                    if ranges[k] == 0:
                        gid = (cp + deltas[k]) & 0xFFFF
                    else:
                        at = ro_base + 2 * k + ranges[k] + 2 * (cp - starts[k])
                        gid = struct.unpack(">H", data[at:at + 2])[0]
                        if gid:
                            gid = (gid + deltas[k]) & 0xFFFF
                    if gid:
                        points.add(cp)
        elif fmt == 12:
            ngroups = struct.unpack(">I", data[t + 12:t + 16])[0]
            for g in range(ngroups):
                s, e, gid = struct.unpack(">III", data[t + 16 + 12 * g:t + 28 + 12 * g])
                for cp in range(s, e + 1):
                    if gid + cp - s:
                        points.add(cp)
    return points


# ---------------------------------------------------------------- manifest

def read_manifest(path, problems):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 4:
                problems.append("manifest line %d: want 4 tab-separated columns, got %d" % (no, len(cols)))
                continue
            name, kind, size, note = cols
            if kind not in KINDS:
                problems.append("manifest line %d: unknown kind %r" % (no, kind))
            if name in rows:
                problems.append("manifest line %d: %r listed twice" % (no, name))
            rows[name] = (kind, size, note)
    return rows


def expand(pattern, ranges):
    """'char%d_%d.png' with '1..4;1..3' -> every name ('a..b' ranges or literal words, comma lists)."""
    names = [pattern]
    for range_text in ranges.split(";"):
        vals = []
        for item in range_text.split(","):
            if re.fullmatch(r"-?\d+\.\.-?\d+", item):
                a, b = item.split("..")
                vals.extend(str(v) for v in range(int(a), int(b) + 1))
            else:
                vals.append(item)
        nxt = []
        for n in names:
            m = re.search(r"%[-+ 0#]*\d*[dis]", n)
            if not m:
                raise ValueError("more ranges than conversions in %r" % pattern)
            nxt.extend(n[:m.start()] + v + n[m.end():] for v in vals)
        names = nxt
    if any(re.search(r"%[-+ 0#]*\d*[dis]", n) for n in names):
        raise ValueError("fewer ranges than conversions in %r" % pattern)
    return names


def check_entry(res, name, kind, size, problems):
    path = os.path.join(res, name)
    if kind == "runtime":
        if os.path.exists(path):
            problems.append("%s: written by the game at run time, must not ship in Resources" % name)
        return
    if kind == "format":
        return
    if not os.path.isfile(path):
        problems.append("%s: listed in the manifest, missing from Resources" % name)
        return
    if kind == "image":
        info = png_info(path)
        if info is None:
            problems.append("%s: not a PNG" % name)
            return
        want = size.split("x")
        if len(want) != 2 or (str(info[0]), str(info[1])) != (want[0], want[1]):
            problems.append("%s: is %dx%d, manifest says %s" % (name, info[0], info[1], size))
        if info[2] != 6:
            problems.append("%s: PNG colour type %d, want RGBA (6)" % (name, info[2]))
    elif kind == "sound":
        secs = mp3_seconds(path)
        if secs is None:
            problems.append("%s: not an MP3 (Layer III)" % name)
            return
        try:
            want = float(size)
        except ValueError:
            problems.append("%s: length %r is not a number of seconds" % (name, size))
            return
        if abs(secs - want) > 0.05:
            problems.append("%s: lasts %.2f s, manifest says %s" % (name, secs, size))
        if secs <= 0:
            problems.append("%s: no audio" % name)
    elif kind == "font":
        try:
            font_cmap(path)
        except (ValueError, struct.error) as e:
            problems.append("%s: unreadable font (%s)" % (name, e))
            return
        with open(path, "rb") as f:
            if f.read(4) != b"\x00\x01\x00\x00":
                problems.append("%s: not TrueType outlines" % name)


def check_particle(res, name, rows, problems):
    try:
        with open(os.path.join(res, name), "rb") as f:
            d = plistlib.load(f)
    except Exception as e:  # noqa: BLE001 - any parse failure is the finding
        problems.append("%s: not a property list (%s)" % (name, e))
        return
    if not isinstance(d, dict):
        problems.append("%s: top level is not a dictionary" % name)
        return
    for key, typ in list(PARTICLE_KEYS.items()) + list(PARTICLE_OPTIONAL.items()):
        if key not in d:
            if key in PARTICLE_KEYS:
                problems.append("%s: missing %s" % (name, key))
            continue
        v = d[key]
        ok = isinstance(v, typ) and not (typ is int and isinstance(v, bool)) and not (typ is float and isinstance(v, bool))
        if typ is float and isinstance(v, int) and not isinstance(v, bool):
            ok = False  # the engine reads <real>
        if not ok:
            problems.append("%s: %s should be %s, is %r" % (name, key, typ.__name__, v))
        if typ is list and ok:
            if len(v) != 4 or not all(isinstance(x, float) and 0.0 <= x <= 1.0 for x in v):
                problems.append("%s: %s should be four reals in 0..1" % (name, key))
    tex = d.get("texture")
    if isinstance(tex, str):
        if not os.path.isfile(os.path.join(res, tex)) or rows.get(tex, ("",))[0] != "image":
            problems.append("%s: texture %r is not an image in Resources" % (name, tex))
    dur = d.get("duration")
    if isinstance(dur, float) and not (dur == -1.0 or dur > 0):
        problems.append("%s: duration %r is neither -1 nor positive" % (name, dur))
    if isinstance(d.get("maxParticles"), int) and d["maxParticles"] < 1:
        problems.append("%s: maxParticles below 1" % name)


def check_texts(res, problems):
    path = os.path.join(res, "MultiLanguage.plist")
    try:
        with open(path, "rb") as f:
            d = plistlib.load(f)
    except Exception as e:  # noqa: BLE001
        problems.append("MultiLanguage.plist: not a property list (%s)" % e)
        return {}
    if not isinstance(d, dict):
        problems.append("MultiLanguage.plist: top level is not a dictionary")
        return {}
    for key in TEXT_KEYS:
        if key not in d:
            problems.append("MultiLanguage.plist: key %r missing" % key)
    for key, v in d.items():
        if not (isinstance(v, list) and len(v) == LANGUAGES and all(isinstance(s, str) and s.strip() for s in v)):
            problems.append("MultiLanguage.plist: %r needs %d non-empty strings" % (key, LANGUAGES))
        elif v[10] != key:
            problems.append("MultiLanguage.plist: %r: the English entry (10) is %r" % (key, v[10]))
    return d


def check_glyphs(res, texts, problems):
    """Every localized character must be drawable by the main font or a fallback."""
    fonts = os.path.join(res, "fonts")
    main = os.path.join(fonts, "Impact.ttf")
    if not os.path.isfile(main):
        return
    covered = set(font_cmap(main))
    fb = os.path.join(fonts, "fallback")
    if os.path.isdir(fb):
        for n in sorted(os.listdir(fb)):
            covered |= font_cmap(os.path.join(fb, n))
    missing = {}
    for key, values in texts.items():
        for lang, s in enumerate(values if isinstance(values, list) else []):
            for ch in str(s):
                if ch.isspace() or ord(ch) in covered:
                    continue
                missing.setdefault(ch, set()).add((key, lang))
    for ch, where in sorted(missing.items()):
        key, lang = sorted(where)[0]
        problems.append("fonts: no font draws %r (U+%04X), used by %r language %d" % (ch, ord(ch), key, lang))
    comic = os.path.join(fonts, "comic sans.ttf")
    if os.path.isfile(comic):
        lacking = [d for d in "0123456789" if ord(d) not in font_cmap(comic)]
        if lacking:
            problems.append("comic sans.ttf: no digits %s" % "".join(lacking))


# ---------------------------------------------------------------- the game's code

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CONVERSION = re.compile(r"%[-+ 0#]*\d*(?:\.\d+)?[dis]")


def code_literals(classes):
    """(file, line, text) of every asset-like string literal under classes/."""
    found = []
    for root, dirs, files in os.walk(classes):
        dirs.sort()
        for fn in sorted(files):
            if not fn.endswith(SOURCE_EXT):
                continue
            path = os.path.join(root, fn)
            with open(path, encoding="utf-8", errors="replace") as f:
                for no, line in enumerate(f, 1):
                    if line.lstrip().startswith("//"):
                        continue
                    for m in LITERAL.finditer(line):
                        s = m.group(1).encode().decode("unicode_escape") if "\\" in m.group(1) else m.group(1)
                        if s.lower().endswith(ASSET_EXT):
                            found.append((path, no, s))
    return found


def check_code(res, classes, rows, formats, problems, notes):
    runtime = {n for n, (k, _, _) in rows.items() if k == "runtime"}
    for path, no, s in code_literals(classes):
        where = "%s:%d" % (path, no)
        name = s[len("Resources/"):] if s.startswith("Resources/") else s
        if CONVERSION.search(name):
            if name in formats:
                for n in formats[name]:
                    if not os.path.isfile(os.path.join(res, n)):
                        problems.append("%s: %r expands to %r, missing from Resources" % (where, name, n))
            else:
                rx = re.compile("^" + "".join("(.+)" if CONVERSION.fullmatch(p) else re.escape(p)
                                              for p in re.split("(" + CONVERSION.pattern + ")", name)) + "$")
                hits = [n for n in rows if rx.match(n)]
                if not hits:
                    problems.append("%s: format %r matches no asset" % (where, name))
                else:
                    notes.append("%s: format %r has no range in the manifest; %d assets match" % (where, name, len(hits)))
        elif name in runtime:
            continue
        elif not os.path.isfile(os.path.join(res, name)):
            problems.append("%s: %r is not in Resources" % (where, name))


# ---------------------------------------------------------------- main

def check(res, classes, max_mb):
    problems, notes = [], []
    manifest = os.path.join(res, "manifest.tsv")
    if not os.path.isfile(manifest):
        return ["%s: no manifest" % manifest], notes
    rows = read_manifest(manifest, problems)
    formats = {}
    for name, (kind, size, _) in rows.items():
        if kind == "format":
            try:
                formats[name] = expand(name, size)
            except ValueError as e:
                problems.append("manifest: %s" % e)
                continue
            for n in formats[name]:
                if n not in rows:
                    problems.append("manifest: format %r expands to %r, which has no line" % (name, n))
        check_entry(res, name, kind, size, problems)
        if kind == "particle" and os.path.isfile(os.path.join(res, name)):
            check_particle(res, name, rows, problems)
    total = 0
    for root, dirs, files in os.walk(res):
        for fn in files:
            path = os.path.join(root, fn)
            total += os.path.getsize(path)
            rel = os.path.relpath(path, res).replace(os.sep, "/")
            if rel != "manifest.tsv" and rel not in rows:
                problems.append("%s: in Resources but not in the manifest" % rel)
    if total >= max_mb * 1024 * 1024:
        problems.append("Resources: %.1f MB, limit %d MB" % (total / 1048576, max_mb))
    texts = check_texts(res, problems) if "MultiLanguage.plist" in rows else {}
    try:
        check_glyphs(res, texts, problems)
    except (ValueError, struct.error) as e:
        problems.append("fonts: %s" % e)
    if classes and os.path.isdir(classes):
        check_code(res, classes, rows, formats, problems, notes)
    return problems, notes


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--resources", default="Resources")
    ap.add_argument("--classes", default="Classes", help="the game's sources; skipped if absent")
    ap.add_argument("--max-mb", type=float, default=25)
    args = ap.parse_args(argv)
    problems, notes = check(args.resources, args.classes, args.max_mb)
    for n in notes:
        print("note: " + n)
    for p in problems:
        print("FAIL: " + p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    print("assets ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
