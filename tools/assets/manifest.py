"""Resources/manifest.tsv: one line per asset (name, kind, size, note), written from the inventory
and measured from the files themselves."""
import os
import sys

import registry

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "assets"))
import check_assets  # noqa: E402  (the check's readers measure, so the two always agree)

HEADER = """# Every asset the game ships, one per line: name<TAB>kind<TAB>size<TAB>note.
# kind: image (size WxH pixels), sound (size = seconds), particle, text, font,
#       format (a printf name the game builds; size = its ranges, ';' between conversions),
#       runtime (written by the game itself, never shipped).
# Made by tools/assets/generate.py; do not edit by hand.
"""


def shipped_files():
    import fonts
    names = set(registry.IMAGES) | set(registry.SOUNDS) | set(registry.PARTICLES) | {"MultiLanguage.plist", "manifest.tsv"}
    names |= {"fonts/" + f[0] for f in fonts.FONTS} | {"fonts/" + rel for rel in fonts.LICENSES.values()}
    return names


def prune(out):
    """Remove files an earlier run made that the inventory no longer has."""
    keep = shipped_files()
    for root, dirs, files in os.walk(out):
        for fn in files:
            rel = os.path.relpath(os.path.join(root, fn), out).replace(os.sep, "/")
            if rel not in keep:
                os.remove(os.path.join(root, fn))
                print("removed stale " + rel)


def write(out):
    import fonts
    rows = []
    for name, (w, h, note, _) in registry.IMAGES.items():
        rows.append((name, "image", "%dx%d" % (w, h), note))
    for name, (note, _) in registry.SOUNDS.items():
        secs = check_assets.mp3_seconds(os.path.join(out, name))
        rows.append((name, "sound", "%.3f" % secs if secs is not None else "?", note))
    for name, (note, d) in registry.PARTICLES.items():
        rows.append((name, "particle", "-", note + "; texture " + d["texture"]))
    rows.append(("MultiLanguage.plist", "text", "-", "localized texts: English key -> 11 strings, languages 0..10"))
    for name, _, _, pkg, note in fonts.FONTS:
        rows.append(("fonts/" + name, "font", "-", note + " (Debian package %s)" % pkg))
    for pkg, rel in fonts.LICENSES.items():
        rows.append(("fonts/" + rel, "text", "-", "licence of the %s fonts (Debian copyright file)" % pkg))
    for pattern, ranges, note in registry.FORMATS:
        rows.append((pattern, "format", ranges, note))
    for name, note in registry.RUNTIME.items():
        rows.append((name, "runtime", "-", note))
    kinds = {k: i for i, k in enumerate(check_assets.KINDS)}
    rows.sort(key=lambda r: (kinds[r[1]], r[0].lower(), r[0]))
    for r in rows:
        assert all("\t" not in c and "\n" not in c for c in r), r
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER)
        for r in rows:
            f.write("\t".join(r) + "\n")
