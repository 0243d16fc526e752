"""The inventory: every asset the game names, how to make it and what it is."""

IMAGES = {}      # name -> (w, h, note, painter)
SOUNDS = {}      # name -> (note, recipe)
PARTICLES = {}   # name -> (note, dict)
FORMATS = []     # (format, ranges, note): printf formats the game builds names with
RUNTIME = {}     # name -> note: files the game writes itself; never shipped


def image(name, w, h, note):
    """Register a painter returning a PIL image of exactly w x h."""
    def wrap(fn):
        if name in IMAGES:
            raise ValueError("duplicate image " + name)
        IMAGES[name] = (w, h, note, fn)
        return fn
    return wrap


def add_image(name, w, h, note, fn):
    image(name, w, h, note)(fn)


def sound(name, note, recipe):
    if name in SOUNDS:
        raise ValueError("duplicate sound " + name)
    SOUNDS[name] = (note, recipe)


def particle(name, note, desc):
    PARTICLES[name] = (note, desc)


def fmt(pattern, ranges, note):
    FORMATS.append((pattern, ranges, note))


def expand(pattern, ranges):
    """'char%d_%d.png', '1..4;1..3' -> every name; items are 'a..b' or literal words."""
    range_list = ranges.split(";")
    values = []
    for range_text in range_list:
        vals = []
        for item in range_text.split(","):
            if ".." in item:
                a, b = item.split("..")
                vals.extend(str(v) for v in range(int(a), int(b) + 1))
            else:
                vals.append(item)
        values.append(vals)
    names = [pattern]
    for vals in values:
        nxt = []
        for n in names:
            i = n.index("%")
            conv = n[i:i + 2]
            assert conv in ("%d", "%s"), n
            nxt.extend(n[:i] + v + n[i + 2:] for v in vals)
        names = nxt
    return names


_painted = {}


def get(name):
    """The finished picture of a registered image (painted once)."""
    if name not in _painted:
        w, h, _, fn = IMAGES[name]
        img = fn()
        if img.size != (w, h) or img.mode != "RGBA":
            raise ValueError("%s painted as %s %s, registered %dx%d" % (name, img.mode, img.size, w, h))
        _painted[name] = img
    return _painted[name]
