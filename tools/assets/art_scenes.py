"""Backgrounds, title pictures, language buttons and the odd-one-out accessories."""
import math
import random

import vec
from vec import Canvas, INK, WHITE
from registry import add_image


def reg(name, w, h, note, draw, ss=vec.SS):
    def paint():
        c = Canvas(w, h, ss=ss)
        draw(c, w, h)
        return c.image()
    add_image(name, w, h, note, paint)


# ---------------------------------------------------------------- backgrounds (1024 x 768, y down)

def wallpaper(c, w, h, top, bottom, dots=None, horizon=None):
    c.vgrad(0, 0, w, horizon or h, top, bottom)
    if dots:
        for y in range(30, (horizon or h) - 10, 64):
            for x in range(((y // 64) % 2) * 32 + 20, w, 64):
                c.circle(x, y, 6, dots)


def floor_boards(c, w, h, y0, color):
    c.vgrad(0, y0, w, h, vec.lighter(color, 0.1), vec.darker(color, 0.08))
    c.rrect(-10, y0 - 10, w + 10, y0 + 8, 4, vec.darker(color, 0.25))
    for k in range(1, 6):
        y = y0 + (h - y0) * (k / 6) ** 0.8
        c.line([(0, y), (w, y)], vec.alpha(vec.darker(color, 0.15), 160), 3, caps=False)


def bg_home(c, w, h):
    """The room. The wall pieces keep clear of what the home screen puts over them (in this
    picture's y-down pixels): the bars along the top (down to y 100), the signs on the right (from
    x 829), the photo frame and the food panel on the left (to x 125), the lamp (from y 399) and
    the panda's head (from y 270)."""
    wallpaper(c, w, h, (255, 236, 214, 255), (255, 220, 200, 255), (255, 205, 190, 255), 540)
    # window with sky, under its curtain rail
    x0, y0, x1, y1 = 588, 124, 800, 262
    c.rrect(x0, y0, x1, y1, 14, (250, 250, 250, 255), INK, 5)
    c.vgrad(x0 + 14, y0 + 14, x1 - 14, y1 - 14, (160, 214, 250, 255), (220, 240, 255, 255))
    c.circle(752, 164, 20, (255, 230, 110, 255))
    for x, y in ((640, 190), (672, 182)):
        c.circle(x, y, 17, (255, 255, 255, 240))
    c.line([((x0 + x1) / 2, y0 + 14), ((x0 + x1) / 2, y1 - 14)], (250, 250, 250, 255), 8, caps=False)
    c.line([(x0 + 14, (y0 + y1) / 2), (x1 - 14, (y0 + y1) / 2)], (250, 250, 250, 255), 8, caps=False)
    c.rrect(x0 - 12, y0 - 16, x1 + 12, y0 + 2, 8, (236, 140, 160, 255), INK, 3.5)
    for x in (x0 - 4, x1 + 4):
        c.poly(vec.ellipse_pts(x, (y0 + y1) / 2, 12, (y1 - y0) / 2 + 6), (255, 186, 200, 255), INK, 3)
    floor_boards(c, w, h, 540, (220, 168, 120, 255))
    c.ellipse(520, 700, 300, 60, fill=(150, 200, 240, 255), outline=(110, 160, 210, 255), ow=4)
    c.ellipse(520, 700, 240, 42, fill=(180, 220, 250, 255))
    # a low pot of bamboo shoots on the floor, below where the title's logo ends (y 545)
    c.rrect(736, 590, 804, 648, 10, (240, 150, 110, 255), INK, 4)
    for i, (x, top) in enumerate(((752, 556), (770, 548), (788, 560))):
        c.rrect(x - 5, top, x + 5, 594, 4, (130, 200, 100, 255), INK, 2)
        c.poly(vec.ellipse_pts(x + (12 if i != 1 else -12), top + 12, 12, 5, rot=-25 if i != 1 else 25),
               (110, 190, 90, 255), INK, 2)


def bg_kitchen(c, w, h):
    wallpaper(c, w, h, (220, 244, 236, 255), (200, 236, 226, 255), None, 330)
    for y in range(0, 330, 60):
        for x in range((y // 60) % 2 * 30, w, 60):
            c.rrect(x + 3, y + 3, x + 57, y + 57, 6, (236, 252, 246, 255))
    c.vgrad(0, 300, w, h, (245, 196, 140, 255), (222, 164, 110, 255))
    c.rrect(-10, 296, w + 10, 322, 6, (200, 140, 90, 255), INK, 3)
    # checked table cloth edge
    for x in range(0, w, 48):
        c.rrect(x, 322, x + 24, 346, 2, (255, 140, 150, 200))


def bg_cards(c, w, h):
    c.vgrad(0, 0, w, h, (170, 214, 160, 255), (130, 190, 130, 255))
    c.rrect(24, 150, w - 24, h - 80, 40, (110, 170, 110, 255), (250, 240, 200, 255), 8)
    rnd = random.Random(3)
    for _ in range(40):
        x, y = rnd.uniform(0, w), rnd.uniform(0, 140)
        c.poly(vec.star_pts(x, y, 8, 3.5), (255, 255, 220, 160))


def bg_odd(c, w, h):
    c.vgrad(0, 0, w, h, (200, 226, 255, 255), (240, 220, 255, 255))
    rnd = random.Random(9)
    for _ in range(60):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        col = rnd.choice([(255, 190, 210, 150), (190, 220, 255, 150), (255, 240, 170, 150)])
        c.circle(x, y, rnd.uniform(4, 10), col)
    c.rrect(60, 150, w - 60, 600, 40, (255, 255, 255, 110))


def bg_bathroom(c, w, h):
    c.vgrad(0, 0, w, h, (210, 238, 252, 255), (190, 226, 246, 255))
    for y in range(0, h, 72):
        c.line([(0, y), (w, y)], (236, 250, 255, 255), 4, caps=False)
    for x in range(0, w, 72):
        c.line([(x, 0), (x, h)], (236, 250, 255, 255), 4, caps=False)
    rnd = random.Random(5)
    for _ in range(18):
        x, y, r = rnd.uniform(0, w), rnd.uniform(220, 720), rnd.uniform(10, 26)
        c.circle(x, y, r, (255, 255, 255, 110), (160, 210, 240, 200), 2)


def bg_stage(c, w, h):
    c.vgrad(0, 0, w, h, (120, 100, 200, 255), (200, 150, 230, 255))
    # a pool of light at each singer's feet: its shadow's place (design y, sprite's y - 80)
    for cx, cy in ((214, 471), (778, 490), (202, 200), (778, 200)):
        c.ellipse(cx, h - cy + 80, 130, 32, fill=(255, 240, 255, 60))
    rnd = random.Random(11)
    for _ in range(14):
        x, y = rnd.uniform(0, w), rnd.uniform(120, h)
        c.text(x, y, rnd.choice(["\u266a", "\u266b"]), rnd.uniform(26, 44), (255, 255, 255, 90), "dejavu")
    c.rrect(-20, 0, w + 20, 110, 0, (170, 60, 90, 255))
    for x in range(0, w, 80):
        c.ellipse(x + 40, 110, 44, 22, fill=(170, 60, 90, 255))


def bg_meadow(c, w, h):
    c.vgrad(0, 0, w, 420, (170, 220, 255, 255), (220, 242, 255, 255))
    c.vgrad(0, 380, w, h, (150, 214, 120, 255), (120, 190, 100, 255))
    for x, y, r in ((140, 90, 40), (200, 80, 30), (820, 70, 34), (870, 84, 26)):
        c.circle(x, y, r, (255, 255, 255, 230))
    # picnic blanket where the fruits land
    c.poly([(150, 250), (880, 250), (960, 520), (70, 520)], (255, 150, 160, 255), INK, 4)
    blanket = [(150, 250), (880, 250), (960, 520), (70, 520)]
    checks = c.layer()
    for k in range(0, 20):
        x = 70 + k * 48
        checks.rrect(x, 240, x + 24, 530, 1, (255, 255, 255, 110))
    for k in range(0, 6):
        y = 250 + k * 48
        checks.rrect(60, y, 970, y + 24, 1, (255, 255, 255, 110))
    c.clipped(checks, [blanket])


def bg_market(c, w, h):
    c.vgrad(0, 0, w, h, (255, 236, 200, 255), (250, 214, 170, 255))
    c.vgrad(0, 600, w, h, (190, 150, 110, 255), (160, 120, 90, 255))
    for x in range(0, w, 100):
        c.rrect(x, 0, x + 50, 70, 0, (255, 150, 150, 255))
        c.rrect(x + 50, 0, x + 100, 70, 0, (255, 255, 255, 255))
    for x in range(0, w, 50):
        c.ellipse(x + 25, 70, 25, 16, fill=(255, 150, 150, 255) if (x // 50) % 2 == 0 else (255, 255, 255, 255))


def bg_garden(c, w, h):
    c.vgrad(0, 0, w, 560, (150, 210, 255, 255), (220, 240, 255, 255))
    c.circle(900, 90, 50, (255, 230, 110, 255))
    c.ellipse(250, 600, 420, 120, fill=(160, 220, 130, 255))
    c.ellipse(800, 620, 420, 120, fill=(140, 206, 120, 255))
    c.vgrad(0, 600, w, h, (130, 200, 100, 255), (110, 180, 90, 255))
    rnd = random.Random(4)
    for _ in range(26):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(660, 760)
        col = rnd.choice([(255, 150, 170, 255), (255, 230, 110, 255), (190, 160, 255, 255), (255, 255, 255, 255)])
        c.line([(x, y), (x, y + 26)], (90, 160, 80, 255), 3)
        for i in range(5):
            a = math.radians(i * 72)
            c.circle(x + math.cos(a) * 8, y + math.sin(a) * 8, 6, col)
        c.circle(x, y, 5, (255, 200, 80, 255))


BACKGROUNDS = [
    ("bgMain.png", "the panda's room: wallpaper, window, wooden floor, rug (also the title and tricks background)", bg_home),
    ("miniGame1_background.png", "fruit puzzle: kitchen tiles over a wooden table", bg_kitchen),
    ("minigame6background.png", "memory cards: green play mat", bg_cards),
    ("minigame9_BACKGROUND.png", "odd one out: soft confetti", bg_odd),
    ("minigame5Bg.png", "germ catcher: bathroom tiles with bubbles", bg_bathroom),
    ("minigame3_background.png", "animal music: purple stage with notes", bg_stage),
    ("Minigame_7background.png", "counting quiz: meadow with a picnic blanket", bg_meadow),
    ("minigame10_background.png", "fruit baskets: market with an awning", bg_market),
    ("minigame8background.png", "bee tapping: garden with flowers", bg_garden),
]


def register_backgrounds():
    for name, note, fn in BACKGROUNDS:
        reg(name, 1024, 768, "background, " + note, fn, ss=2)


# ---------------------------------------------------------------- titles and languages

# The game's title in each language: its two lines, the font that writes them, and where the
# title screen puts the picture (scale, rest x and y), which decides where the settings fan is.
TITLES = [
    ("Title_Chinese(Simplified).png", ("我的熊猫", "朋友"), "cjk", "zh", 0.8, 430, 356),
    ("Title_French.png", ("Mon ami le", "panda"), "comic", None, 0.8, 500, 356),
    ("Title_German.png", ("Mein Panda-", "Freund"), "comic", None, 0.8, 500, 356),
    ("Title_Spanish.png", ("Mi amigo", "panda"), "comic", None, 0.8, 480, 356),
    ("Title_Russian.png", ("Мой друг", "панда"), "dejavu", None, 1.0, 500, 356),
    ("Title_Korea.png", ("내 친구", "판다"), "cjk", "ko", 0.8, 430, 356),
    ("Title_Japanese.png", ("パンダの", "おともだち"), "cjk", "ja", 0.8, 500, 356),
    ("Title_Dutch.png", ("Mijn panda-", "vriend"), "comic", None, 0.8, 500, 356),
    ("Title_Arabic.png", ("صديقي", "الباندا"), "arabic_round", "ar", 0.8, 480, 366),
    ("Title_Hindi.png", ("मेरा दोस्त", "पांडा"), "devanagari", "hi", 0.8, 500, 356),
    ("Title_English.png", ("My Panda", "Friend"), "comic", None, 1.0, 500, 366),
]
TITLE_SHOWN = (640, 260)   # on-screen size; pictures shown at 0.8 are drawn 1.25 times larger
LETTER_COLORS = [(255, 120, 150, 255), (255, 170, 70, 255), (110, 190, 110, 255), (90, 160, 240, 255), (180, 120, 230, 255)]
# The title screen's settings fan, opened: the toggle at (90, 350) and its two buttons 115 apart
# to its right, each 100 x 100; the logo drifts 10 to the left at most.
FAN_RIGHT, FAN_TOP, FAN_DRIFT = 370 + 10, 400, 10
# Scripts whose letters join or stack are coloured word by word, the others letter by letter.
SHAPED = ("arabic_round", "devanagari")
RIM = 11   # the white sticker rim around the letters' plum outline


def _units(c, s, kind, lang):
    """(text, colour step) pieces of a line: letters, or words for shaped scripts."""
    if kind in SHAPED:
        return s.split(" ")
    return list(s)


def lettering_sizes(c, lines, kind, lang, boxes, k=1.0):
    """The font size of each line that fits its box with the rims; a second line stays in step."""
    sizes = []
    for t, (x0, y0, x1, y1) in zip(lines, boxes):
        size = (y1 - y0) * 1.1
        while size > 10:
            tw, th = c.text_size(t, size, kind, lang or "zh")
            if tw + 2 * RIM * k + 8 * k <= x1 - x0 and th + 2 * RIM * k <= y1 - y0:
                break
            size *= 0.96
        sizes.append(size)
    if len(sizes) == 2:
        sizes[1] = min(sizes[1], sizes[0] * 1.6)
    return sizes


def lettering(c, lines, kind, lang, boxes, k=1.0, rtl=False, align=("left", "centre"), color_base=0):
    """The game's lettering: one colour per letter (per word where letters join), a plum outline
    and a white sticker rim. lines[i] is fitted into boxes[i] = (x0, y0, x1, y1) in canvas units."""
    lang_ = lang or "zh"
    direction = "rtl" if rtl else None
    fnt = lambda size: vec.font(kind, int(size * c.ss), lang_)
    sizes = lettering_sizes(c, lines, kind, lang, boxes, k)
    colour = color_base
    for li, (t, size, (x0, y0, x1, y1)) in enumerate(zip(lines, sizes, boxes)):
        f = fnt(size)
        units = _units(c, t, kind, lang)
        gap = c.draw.textlength(" ", font=f) / c.ss
        widths = [c.draw.textlength(u, font=f, direction=direction, language=lang_ if kind in ("cjk",) + SHAPED else None)
                  / c.ss for u in units]
        total = sum(widths) + (gap * (len(units) - 1) if kind in SHAPED else 0)
        where = align[li] if not rtl else "right" if li == 0 else align[li]
        if where == "left":
            x = x0 + 12 * k
        elif where == "right":
            x = x1 - 12 * k - total
        else:
            x = (x0 + x1) / 2 - total / 2
        # centre the drawn letters (not the font's line box) in the box
        kw = {"direction": direction} if direction else {}
        if kind in ("cjk",) + SHAPED:
            kw["language"] = lang_
        bb = c.draw.textbbox((0, 0), t, font=f, anchor="lm", **kw)
        cy = (y0 + y1) / 2 - (bb[1] + bb[3]) / 2 / c.ss
        spots = []
        order = list(zip(units, widths))
        if rtl:
            order = order[::-1]   # the first word stands at the right
        for u, uw in order:
            spots.append((x, u))
            x += uw + (gap if kind in SHAPED else 0)
        for rim, ink in ((RIM * k, WHITE), (6 * k, INK)):
            for x, u in spots:
                if u.strip():
                    col = WHITE if ink == WHITE else INK
                    c.text(x, cy, u, size, col, kind, anchor="lm", stroke=rim, stroke_fill=col, lang=lang_,
                           direction=direction)
        for x, u in (spots[::-1] if rtl else spots):
            if u.strip():
                c.text(x, cy, u, size, LETTER_COLORS[colour % len(LETTER_COLORS)], kind, anchor="lm", lang=lang_,
                       direction=direction)
                colour += 1
    return sizes


def title(c, w, h, lines, kind, lang, scale, logo_x, logo_y):
    k = w / TITLE_SHOWN[0]
    c.unit = 1.0
    # the fan's corner in the picture's own units: left of `gap_x` and below `gap_y` stays empty,
    # with a margin of 8 around the fan's buttons
    left = logo_x - TITLE_SHOWN[0] / 2
    top = logo_y + TITLE_SHOWN[1] / 2
    gap_x = (FAN_RIGHT + 8 - left) * k
    gap_y = (top - FAN_TOP - 8) * k
    rtl = lang == "ar"
    ow = 5 * k
    # a soft cloud plate behind the words, in two pieces: a band along the top and a block below it
    # on the right; its outline stays inside the gap's edges too
    boxes = [(10 * k, 0, w - 10 * k, gap_y), (gap_x + 4 * k, gap_y, w - 10 * k, h - 6 * k)]
    # the lower plate is as wide as its line needs
    size2 = lettering_sizes(c, lines, kind, lang, boxes, k)[1]
    tw2, _ = c.text_size(lines[1], size2, kind, lang or "zh")
    mid2 = (boxes[1][0] + boxes[1][2]) / 2
    block_left = max(gap_x + ow, mid2 - tw2 / 2 - (RIM + 30) * k)
    band = vec.rrect_pts(10 * k, 14 * k, w - 10 * k, gap_y - ow, 34 * k)
    block = vec.rrect_pts(block_left, gap_y - 40 * k, w - 10 * k, h - 10 * k, 46 * k)
    plate = [band, block]
    for i in range(6):
        plate.append(vec.circle_pts(50 * k + i * (w - 100 * k) / 5, 22 * k + (i % 2) * 8 * k, 20 * k))
    c.group(plate, (255, 252, 246, 235), (255, 190, 210, 255), ow)
    c.poly(vec.ellipse_pts(w - 40 * k, h - 24 * k, 30 * k, 10 * k, rot=-30), (120, 200, 100, 255), INK, 2.5 * k)
    lettering(c, lines, kind, lang, boxes, k, rtl=rtl, align=("left", "centre"))


def register_titles():
    for name, lines, kind, lang, scale, x, y in TITLES:
        w, h = int(round(TITLE_SHOWN[0] / scale)), int(round(TITLE_SHOWN[1] / scale))
        reg(name, w, h, "title '%s'; shown at %.1f" % (" ".join(lines), scale),
            lambda c, w, h, a=(lines, kind, lang, scale, x, y): title(c, w, h, *a))


# The chooser's names, all in Noto Sans Bold of the script, so they share one weight.
LANGUAGES = [
    ("中文", "cjk", "zh", "cn"), ("Français", "noto", None, "fr"), ("Deutsch", "noto", None, "de"),
    ("Español", "noto", None, "es"), ("Русский", "noto", None, "ru"), ("한국어", "cjk", "ko", "kr"),
    ("日本語", "cjk", "ja", "jp"), ("Nederlands", "noto", None, "nl"), ("العربية", "arabic", "ar", "ar"),
    ("हिन्दी", "devanagari", "hi", "in"), ("English", "noto", None, "en"),
]


def flag(c, x0, y0, x1, y1, code):
    """Flag-like pictures, simplified for little ones."""
    w, h = x1 - x0, y1 - y0
    box = vec.rrect_pts(x0, y0, x1, y1, 14)
    layer = c.layer()

    def hbands(cols):
        for i, col in enumerate(cols):
            layer.rrect(x0, y0 + h * i / len(cols), x1, y0 + h * (i + 1) / len(cols) + 1, 0, col)

    def vbands(cols):
        for i, col in enumerate(cols):
            layer.rrect(x0 + w * i / len(cols), y0, x0 + w * (i + 1) / len(cols) + 1, y1, 0, col)
    red, white, blue = (230, 70, 70, 255), (255, 255, 255, 255), (60, 100, 200, 255)
    if code == "cn":
        layer.rrect(x0, y0, x1, y1, 0, red)
        layer.poly(vec.star_pts(x0 + w * 0.22, y0 + h * 0.32, h * 0.2, h * 0.08), (255, 220, 60, 255))
        for i, (dx, dy) in enumerate(((0.4, 0.14), (0.46, 0.28), (0.46, 0.46), (0.4, 0.6))):
            layer.poly(vec.star_pts(x0 + w * dx, y0 + h * dy, h * 0.06, h * 0.025), (255, 220, 60, 255))
    elif code == "fr":
        vbands([blue, white, red])
    elif code == "de":
        hbands([(50, 44, 54, 255), red, (255, 206, 40, 255)])
    elif code == "es":
        hbands([red, (255, 206, 40, 255), (255, 206, 40, 255), red])
    elif code == "ru":
        hbands([white, blue, red])
    elif code == "kr":
        layer.rrect(x0, y0, x1, y1, 0, white)
        cx, cy, r = x0 + w / 2, y0 + h / 2, h * 0.26
        layer.poly(vec.arc_pts(cx, cy, r, r, 180, 360, 30), red)
        layer.poly(vec.arc_pts(cx, cy, r, r, 0, 180, 30), blue)
        for dx in (-0.34, 0.34):
            for dy in (-0.28, 0.28):
                ang = 35 if dx * dy > 0 else -35
                for j in (-1, 0, 1):
                    bar = vec.rotate_pts(vec.rrect_pts(x0 + w * (0.5 + dx) - h * 0.09, y0 + h * (0.5 + dy) + j * h * 0.05 - h * 0.015,
                                                       x0 + w * (0.5 + dx) + h * 0.09, y0 + h * (0.5 + dy) + j * h * 0.05 + h * 0.015, 1),
                                         x0 + w * (0.5 + dx), y0 + h * (0.5 + dy), ang)
                    layer.poly(bar, (50, 44, 54, 255))
    elif code == "jp":
        layer.rrect(x0, y0, x1, y1, 0, white)
        layer.circle(x0 + w / 2, y0 + h / 2, h * 0.28, (220, 40, 70, 255))
    elif code == "nl":
        hbands([red, white, blue])
    elif code == "ar":
        layer.rrect(x0, y0, x1, y1, 0, (40, 150, 80, 255))
        layer.poly(vec.arc_pts(x0 + w / 2, y0 + h / 2, h * 0.26, h * 0.26, 40, 320, 30), white)
        layer.circle(x0 + w / 2 + h * 0.08, y0 + h / 2, h * 0.22, (40, 150, 80, 255))
        layer.poly(vec.star_pts(x0 + w / 2 + h * 0.22, y0 + h / 2, h * 0.08, h * 0.035), white)
    elif code == "in":
        hbands([(255, 150, 50, 255), white, (30, 140, 60, 255)])
        layer.circle(x0 + w / 2, y0 + h / 2, h * 0.12, None, (30, 40, 140, 255), 2)
        for i in range(12):
            a = math.radians(i * 30)
            layer.line([(x0 + w / 2, y0 + h / 2), (x0 + w / 2 + math.cos(a) * h * 0.12, y0 + h / 2 + math.sin(a) * h * 0.12)],
                       (30, 40, 140, 255), 1.5)
    elif code == "en":
        layer.rrect(x0, y0, x1, y1, 0, blue)
        for a in (math.degrees(math.atan2(h, w)), -math.degrees(math.atan2(h, w))):
            bar = vec.rotate_pts(vec.rrect_pts(x0 - w * 0.2, y0 + h / 2 - h * 0.09, x1 + w * 0.2, y0 + h / 2 + h * 0.09, 1), x0 + w / 2, y0 + h / 2, a)
            layer.poly(bar, white)
        layer.rrect(x0 + w / 2 - h * 0.16, y0, x0 + w / 2 + h * 0.16, y1, 0, white)
        layer.rrect(x0, y0 + h / 2 - h * 0.16, x1, y0 + h / 2 + h * 0.16, 0, white)
        layer.rrect(x0 + w / 2 - h * 0.09, y0, x0 + w / 2 + h * 0.09, y1, 0, red)
        layer.rrect(x0, y0 + h / 2 - h * 0.09, x1, y0 + h / 2 + h * 0.09, 0, red)
    c.clipped(layer, [box])
    c.poly(box, None, INK, 4)
    c.rrect(x0 + 10, y0 + 8, x1 - 10, y0 + h * 0.28, 10, (255, 255, 255, 60))


def language_button(c, w, h, label, kind, lang, code):
    c.rrect(8, 12, w - 8, h - 4, 30, vec.darker((255, 236, 210, 255), 0.3))
    c.rrect(8, 8, w - 8, h - 10, 30, (255, 246, 226, 255), INK, 4)
    flag(c, 30, 22, w - 30, 122, code)
    # the name's label; the name, measured as drawn (marks above and below included), fits inside
    x0, y0, x1, y1 = 30, 132, w - 30, h - 22
    c.rrect(x0, y0, x1, y1, 20, WHITE, INK, 3)
    lang_ = lang or "zh"
    kw = {"language": lang_} if kind in ("cjk", "arabic", "devanagari") else {}
    if lang == "ar":
        kw["direction"] = "rtl"
    size = 52
    while size > 12:
        f = vec.font(kind, int(size * c.ss), lang_)
        bb = c.draw.textbbox((0, 0), label, font=f, anchor="mm", **kw)
        if (bb[2] - bb[0]) / c.ss <= x1 - x0 - 36 and (bb[3] - bb[1]) / c.ss <= y1 - y0 - 14:
            break
        size *= 0.95
    cx = (x0 + x1) / 2 - (bb[0] + bb[2]) / 2 / c.ss
    cy = (y0 + y1) / 2 - (bb[1] + bb[3]) / 2 / c.ss
    c.text(cx, cy, label, size, INK, kind, lang=lang_, direction="rtl" if lang == "ar" else None)


def register_languages():
    for i, (label, kind, lang, code) in enumerate(LANGUAGES):
        reg("Language_%d.png" % i, 340, 220, "language button %d: flag-like picture and '%s'; shown at 0.5" % (i, label),
            lambda c, w, h, a=(label, kind, lang, code): language_button(c, w, h, *a))


# ---------------------------------------------------------------- accessories (on the odd-one-out card)

# Card 150 x 165: the panda's head is centred near (75, 70), its chin near y 105.
HEAD = (75, 62)


def hat(c, odd):
    col = (240, 90, 100, 255) if not odd else (80, 150, 240, 255)
    if not odd:      # party cone with a pompom
        c.poly([(52, 34), (98, 34), (75, -6 + 14)], col, INK, 3)
        c.line([(58, 28), (92, 28)], (255, 230, 90, 255), 4)
        c.circle(75, 10, 8, (255, 230, 90, 255), INK, 2)
    else:            # a flat cap instead
        c.poly(vec.arc_pts(75, 36, 28, 22, 180, 360, 30), col, INK, 3)
        c.rrect(70, 30, 118, 40, 5, vec.darker(col, 0.2), INK, 3)
        c.circle(75, 13, 5, WHITE, INK, 2)


def glasses(c, odd):
    col = (240, 90, 140, 255) if not odd else (60, 170, 100, 255)
    for x in (59, 91):
        if not odd:
            c.circle(x, 63, 13, (200, 230, 255, 140), col, 4)
        else:
            c.poly(vec.star_pts(x, 63, 17, 8.5), (255, 240, 150, 160), INK, 2)
            c.poly(vec.star_pts(x, 63, 17, 8.5), None, col, 3)
    c.line([(71, 61), (79, 61)], col, 4)


def bowtie(c, odd):
    col = (240, 80, 110, 255) if not odd else (250, 190, 50, 255)
    y = 100
    c.poly([(75, y), (50, y - 14), (50, y + 14)], col, INK, 3)
    c.poly([(75, y), (100, y - 14), (100, y + 14)], col, INK, 3)
    if odd:
        for x, yy in ((58, y - 4), (60, y + 6), (92, y - 4), (90, y + 6)):
            c.circle(x, yy, 3, WHITE)
    c.circle(75, y, 6, vec.darker(col, 0.2), INK, 2)


def flower(c, odd):
    col = (255, 140, 190, 255) if not odd else (140, 120, 240, 255)
    cx, cy = 101, 36
    n = 5 if not odd else 8
    petals = [vec.circle_pts(cx + math.cos(math.radians(i * 360 / n)) * 10, cy + math.sin(math.radians(i * 360 / n)) * 10, 7)
              for i in range(n)]
    c.group(petals, col, INK, 2)
    c.circle(cx, cy, 6, (255, 220, 70, 255), INK, 1.5)


def scarf(c, odd):
    col = (90, 160, 240, 255) if not odd else (240, 120, 80, 255)
    band = vec.rrect_pts(44, 94, 106, 108, 7)
    tail = vec.rrect_pts(82, 98, 96, 130, 6)
    c.group([band, tail], col, INK, 3)
    if odd:
        for x in range(50, 104, 12):
            c.line([(x, 95), (x, 107)], WHITE, 4, caps=False)
        c.line([(84, 120), (94, 120)], WHITE, 4, caps=False)


def crown(c, odd):
    col = (255, 210, 60, 255) if not odd else (200, 210, 224, 255)
    pts = [(52, 34), (52, 12), (63, 24), (75, 6), (87, 24), (98, 12), (98, 34)] if not odd else \
          [(56, 34), (56, 16), (75, 4), (94, 16), (94, 34)]
    c.poly(pts, col, INK, 3)
    c.circle(75, 26, 4.5, (240, 80, 110, 255) if not odd else (80, 160, 240, 255), INK, 1.5)


def headphones(c, odd):
    col = (120, 200, 120, 255) if not odd else (240, 110, 170, 255)
    c.line(vec.arc_pts(75, 64, 42, 38, 190, 350, 30), INK, 9)
    c.line(vec.arc_pts(75, 64, 42, 38, 190, 350, 30), col, 5)
    for x in (34, 116):
        if not odd:
            c.rrect(x - 9, 56, x + 9, 84, 7, col, INK, 3)
        else:
            c.circle(x, 70, 13, col, INK, 3)


ACCESSORIES = [("party hat", "flat cap in blue", hat), ("round pink glasses", "star-shaped green glasses", glasses),
               ("red bow tie", "yellow bow tie with white dots", bowtie), ("pink five-petal flower", "purple eight-petal flower", flower),
               ("plain blue scarf", "orange striped scarf", scarf), ("gold pointed crown", "silver round crown", crown),
               ("green headphones, square cups", "pink headphones, round cups", headphones)]


def register_accessories(reg_fn):
    for t, (normal, oddnote, fn) in enumerate(ACCESSORIES, start=1):
        reg_fn("acessorie%d.png" % t, 150, 165, "accessory %d on the card's panda: %s" % (t, normal),
               lambda c, w, h, fn=fn: fn(c, False))
        reg_fn("acessorieOdd%d.png" % t, 150, 165, "odd accessory %d: %s" % (t, oddnote),
               lambda c, w, h, fn=fn: fn(c, True))
