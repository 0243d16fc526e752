"""Buttons, boards, bubbles, icons and the smaller pictures of every scene."""
import math

import vec
from vec import Canvas, INK, WHITE
from registry import get
import art_fruit
import art_panda
from art_scenes import reg


# ---------------------------------------------------------------- building blocks

def glossy_circle(c, cx, cy, r, color, ow=4):
    c.circle(cx, cy + r * 0.06, r, vec.darker(color, 0.35))
    c.circle(cx, cy, r, color, INK, ow)
    c.shade(vec.circle_pts(cx, cy, r), vec.darker(color, 0.18), dy=-r * 0.12, scale=0.95)
    c.ellipse(cx - r * 0.05, cy - r * 0.5, r * 0.55, r * 0.26, fill=(255, 255, 255, 90))


def glossy_rrect(c, x0, y0, x1, y1, rad, color, ow=4, sheen=False):
    """A raised rounded plate. Its shine is a pale band along the top, or with sheen a curved glint
    round the top-left corner: on the menus' big tiles a band reads as a name plate left empty."""
    c.rrect(x0, y0 + 4, x1, y1 + 4, rad, vec.darker(color, 0.35))
    pts = vec.rrect_pts(x0, y0, x1, y1, rad)
    c.poly(pts, color, INK, ow)
    c.shade(pts, vec.darker(color, 0.15), dy=-(y1 - y0) * 0.1, scale=0.96)
    if not sheen:
        c.rrect(x0 + (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.08, x1 - (x1 - x0) * 0.12, y0 + (y1 - y0) * 0.3, rad * 0.5,
                fill=(255, 255, 255, 80))
        return
    inset = ow + 7
    r = rad - 4
    cx, cy = x0 + inset + r, y0 + inset + r
    glint = [(x0 + inset, y0 + (y1 - y0) * 0.5)] + vec.arc_pts(cx, cy, r, r, 180, 270, 16)
    glint.append((x0 + (x1 - x0) * 0.4, y0 + inset))
    c.line(glint, (255, 255, 255, 170), 6)
    c.circle(x0 + (x1 - x0) * 0.4 + 12, y0 + inset, 3.5, (255, 255, 255, 170))


def icon(c, kind, cx, cy, s, color=WHITE, ink=INK):
    """Simple white pictograms with a dark edge; s is the icon's half size."""
    ow = max(1.5, s * 0.09)
    if kind == "play":
        pts = [(cx - s * 0.45, cy - s * 0.7), (cx + s * 0.75, cy), (cx - s * 0.45, cy + s * 0.7)]
        c.poly(vec.convex_hull(sum((vec.circle_pts(x, y, s * 0.1, 16) for x, y in pts), [])), color, ink, ow)
    elif kind == "pause":
        for dx in (-0.35, 0.35):
            c.rrect(cx + dx * s - s * 0.2, cy - s * 0.65, cx + dx * s + s * 0.2, cy + s * 0.65, s * 0.1, color, ink, ow)
    elif kind == "menu":   # a little house
        house = [(cx, cy - s * 0.75), (cx + s * 0.75, cy - s * 0.05), (cx + s * 0.55, cy - s * 0.05), (cx + s * 0.55, cy + s * 0.65),
                 (cx - s * 0.55, cy + s * 0.65), (cx - s * 0.55, cy - s * 0.05), (cx - s * 0.75, cy - s * 0.05)]
        c.poly(house, color, ink, ow)
        c.rrect(cx - s * 0.17, cy + s * 0.15, cx + s * 0.17, cy + s * 0.65, s * 0.06, vec.darker(color, 0.3))
    elif kind == "replay":
        a1 = 250
        arc = vec.arc_pts(cx, cy, s * 0.55, s * 0.55, -20, a1, 40)
        c.line(arc, ink, s * 0.34)
        c.line(arc, color, s * 0.2)
        x, y = arc[-1]
        t = math.radians(a1)
        tx, ty = -math.sin(t), math.cos(t)       # direction of travel at the end
        nx, ny = math.cos(t), math.sin(t)        # outward
        tri = [(x + tx * s * 0.42, y + ty * s * 0.42), (x + nx * s * 0.32, y + ny * s * 0.32), (x - nx * s * 0.32, y - ny * s * 0.32)]
        c.poly(tri, color, ink, ow)
    elif kind == "back":
        pts = [(cx - s * 0.75, cy), (cx, cy - s * 0.65), (cx, cy - s * 0.28), (cx + s * 0.7, cy - s * 0.28),
               (cx + s * 0.7, cy + s * 0.28), (cx, cy + s * 0.28), (cx, cy + s * 0.65)]
        c.poly(pts, color, ink, ow)
    elif kind == "close":
        for a in (45, -45):
            bar = vec.rotate_pts(vec.rrect_pts(cx - s * 0.75, cy - s * 0.17, cx + s * 0.75, cy + s * 0.17, s * 0.15), cx, cy, a)
            c.poly(bar, None, ink, ow)
        for a in (45, -45):
            bar = vec.rotate_pts(vec.rrect_pts(cx - s * 0.75, cy - s * 0.17, cx + s * 0.75, cy + s * 0.17, s * 0.15), cx, cy, a)
            c.poly(bar, color)
    elif kind == "gear":
        teeth = []
        for i in range(8):
            a = i * 45
            teeth.append(vec.rotate_pts(vec.rrect_pts(cx - s * 0.15, cy - s * 0.8, cx + s * 0.15, cy - s * 0.4, s * 0.05), cx, cy, a))
        c.group(teeth + [vec.circle_pts(cx, cy, s * 0.58)], color, ink, ow)
        c.circle(cx, cy, s * 0.22, vec.darker(color, 0.3), ink, ow * 0.7)
    elif kind in ("sound_on", "sound_off"):
        body = [(cx - s * 0.7, cy - s * 0.25), (cx - s * 0.35, cy - s * 0.25), (cx + s * 0.05, cy - s * 0.62),
                (cx + s * 0.05, cy + s * 0.62), (cx - s * 0.35, cy + s * 0.25), (cx - s * 0.7, cy + s * 0.25)]
        c.poly(body, color, ink, ow)
        if kind == "sound_on":
            for rr in (0.35, 0.6):
                arc = vec.arc_pts(cx + s * 0.1, cy, s * rr, s * rr, -50, 50, 20)
                c.line(arc, ink, s * 0.2)
                c.line(arc, color, s * 0.1)
        else:
            for a in (45, -45):
                bar = vec.rotate_pts(vec.rrect_pts(cx + s * 0.15, cy - s * 0.08, cx + s * 0.8, cy + s * 0.08, s * 0.06),
                                     cx + s * 0.47, cy, a)
                c.poly(bar, (255, 110, 110, 255), ink, ow * 0.8)
    elif kind == "share":
        pts = [(cx + s * 0.5, cy - s * 0.5), (cx - s * 0.5, cy), (cx + s * 0.5, cy + s * 0.5)]
        c.line(pts, ink, s * 0.3)
        c.line(pts, color, s * 0.14)
        for x, y in pts:
            c.circle(x, y, s * 0.26, color, ink, ow)
    elif kind == "globe":
        c.circle(cx, cy, s * 0.8, (120, 200, 250, 255), ink, ow)
        land = [vec.ellipse_pts(cx - s * 0.3, cy - s * 0.25, s * 0.3, s * 0.22, 20), vec.ellipse_pts(cx + s * 0.32, cy + s * 0.25, s * 0.28, s * 0.3, -30)]
        c.group(land, (130, 210, 120, 255))
        c.line(vec.arc_pts(cx, cy, s * 0.8, s * 0.3, 0, 360, 40), (255, 255, 255, 160), s * 0.05)
        c.line([(cx, cy - s * 0.8), (cx, cy + s * 0.8)], (255, 255, 255, 160), s * 0.05)
    elif kind == "cart":
        c.poly([(cx - s * 0.8, cy - s * 0.55), (cx - s * 0.5, cy - s * 0.55), (cx - s * 0.3, cy + s * 0.3), (cx + s * 0.6, cy + s * 0.3),
                (cx + s * 0.8, cy - s * 0.35), (cx - s * 0.42, cy - s * 0.35)], color, ink, ow)
        for dx in (-0.2, 0.45):
            c.circle(cx + dx * s, cy + s * 0.55, s * 0.15, color, ink, ow)
    elif kind == "coin":
        c.circle(cx, cy, s * 0.8, (255, 206, 60, 255), ink, ow)
        c.circle(cx, cy, s * 0.58, (255, 226, 120, 255))
        c.text(cx, cy + s * 0.02, "$", s * 0.9, (214, 150, 30, 255), "comic")
    else:
        raise ValueError(kind)


def wood_board(c, x0, y0, x1, y1, color=vec.WOOD, rope=True, rad=18):
    if rope:
        mx = (x0 + x1) / 2
        c.line([(x0 + (x1 - x0) * 0.2, y0 + 8), (mx, 4), (x1 - (x1 - x0) * 0.2, y0 + 8)], (150, 110, 70, 255), 4)
        c.circle(mx, 5, 5, (120, 120, 130, 255), INK, 1.5)
    pts = vec.rrect_pts(x0, y0, x1, y1, rad)
    c.poly(pts, color, INK, 4)
    inner = vec.rrect_pts(x0 + 9, y0 + 9, x1 - 9, y1 - 9, rad * 0.6)
    c.poly(inner, vec.lighter(color, 0.22))
    for k in range(1, 3):
        y = y0 + 9 + (y1 - y0 - 18) * k / 3
        c.line([(x0 + 16, y), (x1 - 16, y)], vec.alpha(vec.darker(color, 0.12), 120), 2, caps=False)


def thought_bubble(c, w, h, fill=WHITE):
    """Cloud filling the picture, with little puffs trailing to the bottom-right corner."""
    cx, cy = w * 0.46, h * 0.42
    rx, ry = w * 0.38, h * 0.3
    puffs = [vec.ellipse_pts(cx, cy, rx, ry)]
    for i in range(9):
        a = 2 * math.pi * i / 9
        puffs.append(vec.circle_pts(cx + math.cos(a) * rx * 0.85, cy + math.sin(a) * ry * 0.85, min(rx, ry) * 0.42))
    c.group(puffs, fill, INK, 3)
    c.circle(w * 0.84, h * 0.8, 11, fill, INK, 3)
    c.circle(w * 0.94, h * 0.93, 6.5, fill, INK, 2.5)
    return cx, cy


def panda_sticker(c, cx, cy, height, mouth=4, eyes="open", lid=None, rot=0.0, nod=0.0, swing=0.0):
    c.sticker(art_panda.seated_picture(mouth, eyes, lid, nod=nod, swing=swing), cx, cy, h=height, rot=rot)


def fruit_icon(c, name, cx, cy, r):
    art_fruit.BY_NAME[name](c, cx, cy, r)


# ---------------------------------------------------------------- per-scene pictures

SHOP_FRUITS = ["apple", "banana", "grapes", "cherries"]     # fruits 2..5 of the food panel
BASKET_FRUITS = ["apple", "banana", "orange", "grapes"]      # basket kinds 1..4
CARD_FRUITS = ["apple", "banana", "grapes", "strawberry", "watermelon slice", "cherries"]


def register():
    register_home()
    register_title()
    register_frame()
    register_minigames()
    register_tricks()
    register_particles()


def register_home():
    def lamp(c, w, h, on):
        if on:
            c.circle(w / 2, 70, 70, (255, 240, 150, 110))
        c.rrect(w / 2 - 40, h - 28, w / 2 + 40, h - 8, 8, vec.WOOD_DARK, INK, 3)
        c.rrect(w / 2 - 7, 110, w / 2 + 7, h - 26, 4, (200, 190, 180, 255), INK, 3)
        shade = [(w / 2 - 32, 22), (w / 2 + 32, 22), (w / 2 + 58, 112), (w / 2 - 58, 112)]
        c.poly(shade, (255, 214, 120, 255) if on else (170, 150, 170, 255), INK, 3.5)
        c.line([(w / 2 - 50, 100), (w / 2 + 50, 100)], vec.alpha(vec.darker((255, 200, 110, 255), 0.2), 160), 4)
        if not on:
            c.text(w / 2 + 40, 40, "z", 26, (120, 120, 200, 255), "comic")
        c.circle(w / 2 + 30, 150, 7, (240, 120, 120, 255), INK, 2)
        c.line([(w / 2 + 30, 143), (w / 2 + 30, 120)], (120, 120, 130, 255), 2)
    reg("Lamp1.png", 150, 230, "bedside lamp, lit (tap to sleep)", lambda c, w, h: lamp(c, w, h, True))
    reg("Lamp2.png", 150, 230, "bedside lamp, switched off", lambda c, w, h: lamp(c, w, h, False))

    # hangs at (52, 725) from near its top: small enough to stay on screen as it rocks, left of the
    # energy bar, and wholly behind the food panel when that opens
    def photo(c, w, h):
        nail = (w * 0.52, 4)
        c.line([nail, (14, 34)], (150, 110, 70, 255), 2.5)
        c.line([nail, (w - 14, 34)], (150, 110, 70, 255), 2.5)
        c.circle(nail[0], 5, 4, (120, 120, 130, 255), INK, 1.5)
        c.rrect(6, 26, w - 6, h - 6, 10, (236, 140, 160, 255), INK, 3.5)
        c.rrect(16, 36, w - 16, h - 16, 5, (190, 230, 250, 255), INK, 2)
        c.rrect(16, h - 40, w - 16, h - 16, 3, (150, 210, 120, 255))
        c.sticker(art_panda.seated_picture(1), w / 2, h - 48, h=56)
        c.circle(30, 50, 7, (255, 230, 110, 255))
    reg("phot-frame.png", 96, 112, "photo frame with a panda picture; hangs from its top", photo)

    def bowl(c, w, h, fruits=True):
        if fruits:
            art_fruit.apple(c, w * 0.35, 40, 30)
            art_fruit.banana(c, w * 0.62, 36, 32)
            art_fruit.orange(c, w * 0.5, 48, 26)
        rim = vec.ellipse_pts(w / 2, 58, w / 2 - 6, 14)
        body = vec.arc_pts(w / 2, 58, w / 2 - 6, h - 62, 0, 180, 40)
        c.group([body, rim], (120, 190, 240, 255), INK, 3.5)
        c.line(vec.arc_pts(w / 2, 66, w / 2 - 20, 26, 20, 160, 30), (255, 255, 255, 170), 4)
        c.text(w / 2, 82, "\u2665", 24, (255, 140, 170, 255), "dejavu")
    reg("food-bowl.png", 170, 110, "food bowl with fruit (opens the food panel)", bowl)
    reg("food_shadow.png", 170, 40, "soft shadow under the food bowl",
        lambda c, w, h: c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 6, fill=(60, 40, 60, 80)))

    def panda1(c, w, h):
        c.sticker(art_panda.seated_picture(4), w / 2, h / 2, h=h - 4)
    reg("Panda1.png", 250, 300, "whole seated panda; hidden, its box is the petting and washing area", panda1)

    for kind, icon_kind in (("Smile", "smile"), ("Energy", "energy")):
        fill = (110, 180, 250, 255) if kind == "Smile" else (90, 200, 230, 255)
        reg("%sLoadingBar1_pink.png" % kind, 260, 40, "%s bar track (pink)" % kind.lower(),
            lambda c, w, h: c.rrect(2, 2, w - 2, h - 2, 18, (255, 200, 214, 255)))
        reg("%sLoadingBar2_blue.png" % kind, 252, 32, "%s bar fill (blue), cut by the progress" % kind.lower(),
            lambda c, w, h, fill=fill: (c.rrect(1, 1, w - 1, h - 1, 15, fill),
                                        c.rrect(12, 5, w - 12, 12, 4, (255, 255, 255, 110))))
        reg("%sLoadingBar3_border.png" % kind, 272, 52, "%s bar frame (hollow)" % kind.lower(),
            lambda c, w, h: (c.poly(vec.rrect_pts(7, 7, w - 7, h - 7, 20), None, INK, 3),
                             c.line(vec.rrect_pts(5, 5, w - 5, h - 5, 22) + [vec.rrect_pts(5, 5, w - 5, h - 5, 22)[0]],
                                    (255, 255, 255, 255), 4)))
        reg("Shadow_%s.png" % kind.lower(), 284, 62, "soft shadow behind the %s bar" % kind.lower(),
            lambda c, w, h: c.blur_shadow(vec.rrect_pts(14, 16, w - 14, h - 10, 20), (60, 40, 60, 90), 4))

    def smile_icon(c, w, h):
        glossy_circle(c, w / 2, h / 2, w / 2 - 5, (255, 214, 80, 255), 3)
        for dx in (-13, 13):
            c.ellipse(w / 2 + dx, h / 2 - 8, 5, 8, fill=INK)
        c.line(vec.arc_pts(w / 2, h / 2 + 2, 20, 17, 20, 160, 20), INK, 4)
    reg("Smile.png", 84, 84, "smile icon: happy yellow face", smile_icon)

    def energy_icon(c, w, h):
        glossy_circle(c, w / 2, h / 2, w / 2 - 5, (120, 210, 120, 255), 3)
        bolt = [(w * 0.56, h * 0.14), (w * 0.3, h * 0.54), (w * 0.48, h * 0.54), (w * 0.4, h * 0.88), (w * 0.72, h * 0.44),
                (w * 0.53, h * 0.44)]
        c.poly(bolt, (255, 232, 80, 255), INK, 3)
    reg("ENERGY.png", 84, 84, "energy icon: lightning bolt", energy_icon)

    def prev(c, w, h):   # shown 0.8 wide: drawn wide so it looks round
        c.sticker(_round_button_img(90, (255, 150, 120, 255), "back"), w / 2, h / 2, w=w, h=h)
    reg("prev.png", 112, 90, "back button (left arrow); shown 0.8 wide, so it looks round", prev)

    def sign(c, w, h, label, color, pic):
        wood_board(c, 8, 24, w - 8, h - 8, color)
        pic(c, w, h)
        c.text(w / 2, h - 26, label, 22, WHITE, "comic", stroke=3, stroke_fill=INK)

    def games_pic(c, w, h):
        c.circle(w * 0.35, h * 0.45, 24, (255, 120, 120, 255), INK, 3)
        c.rrect(w * 0.52, h * 0.3, w * 0.8, h * 0.62, 8, (120, 170, 250, 255), INK, 3)
        c.poly(vec.star_pts(w * 0.66, h * 0.46, 11, 5), (255, 230, 90, 255), INK, 1.5)
    reg("mini-games-button.png", 170, 150, "hanging sign to the minigames (ball and card)",
        lambda c, w, h: sign(c, w, h, "GAMES", (120, 200, 140, 255), games_pic))

    def tricks_pic(c, w, h):
        c.sticker(art_panda.seated_picture(4), w * 0.5, h * 0.44, h=62)
        for dx, s in ((-0.3, 9), (0.3, 7)):
            c.poly(vec.star_pts(w * (0.5 + dx), h * 0.36, s, s * 0.45), (255, 220, 80, 255), INK, 1.5)
    reg("trick-button.png", 170, 140, "hanging sign to the tricks (panda and stars)",
        lambda c, w, h: sign(c, w, h, "TRICKS", (180, 140, 230, 255), tricks_pic))

    def soap_dish(c, w, h):
        c.line([(w * 0.52, 4), (22, 34)], (150, 110, 70, 255), 3)
        c.line([(w * 0.52, 4), (w - 22, 34)], (150, 110, 70, 255), 3)
        c.circle(w * 0.52, 6, 5, (120, 120, 130, 255), INK, 1.5)
        dish = vec.arc_pts(w / 2, 56, w / 2 - 8, h - 62, 0, 180, 30)
        c.poly(dish, (150, 220, 240, 255), INK, 3.5)
        c.ellipse(w / 2, 56, w / 2 - 8, 10, fill=(190, 236, 250, 255), outline=INK, ow=3)
        for x, y, r in ((w * 0.25, 46, 9), (w * 0.75, 44, 7), (w * 0.82, 30, 5)):
            c.circle(x, y, r, (255, 255, 255, 180), (120, 180, 220, 255), 1.5)
    reg("SoapButton.png", 160, 110, "hanging soap dish", soap_dish)

    def soap(c, w, h):
        c.rrect(10, 14, w - 10, h - 10, 18, (255, 170, 200, 255), INK, 3.5)
        c.rrect(20, 20, w - 30, 32, 6, (255, 255, 255, 120))
        c.text(w / 2, h / 2 + 6, "\u2665", 26, (255, 255, 255, 200), "dejavu")
        for x, y, r in ((18, 12, 9), (34, 6, 6), (w - 20, 10, 7)):
            c.circle(x, y, r, (255, 255, 255, 200), (140, 190, 230, 255), 1.5)
    reg("soap.png", 110, 80, "pink bar of soap with bubbles", soap)

    def dust(c, w, h):
        import random
        rnd = random.Random(7)
        # the picture is shown at 1.3 around screen (521, 270); blobs over the panda's body
        spots = [(411, 117), (642, 103), (521, 114), (430, 188), (519, 182), (605, 180), (624, 245), (519, 248),
                 (434, 255), (439, 360), (593, 365), (514, 327), (516, 371)]
        for sx, sy in spots + [(470, 300), (570, 300), (480, 140), (560, 140), (520, 420)]:
            x = w / 2 + (sx - 521) / 1.3
            y = h / 2 - (sy - 270) / 1.3
            for k in range(5):
                c.ellipse(x + rnd.uniform(-14, 14), y + rnd.uniform(-12, 12), rnd.uniform(7, 15), rnd.uniform(5, 11),
                          fill=(140, 100, 60, rnd.randint(120, 190)), rot=rnd.uniform(0, 180))
            c.circle(x + rnd.uniform(-8, 8), y + rnd.uniform(-8, 8), 3, (110, 80, 50, 200))
    reg("dust.png", 250, 300, "brown dirt smudges laid over the panda (wiped away by the soap)", dust)

    def spot(c, w, h):
        c.circle(w / 2, h / 2, w / 2 - 6, (255, 120, 120, 255), INK, 5)
        icon(c, "close", w / 2, h / 2, 26)
    reg("CloseSelected.png", 100, 100, "rub-counter spot (never shown)", spot)

    # a cupboard at the left edge, centred at (-14, 430): tall enough that the open panel hides the
    # photo frame above it whole, instead of letting it peek out over the top
    def panel(c, w, h):
        top = 8
        c.rrect(-40, top, w - 8, h - 8, 40, (236, 196, 140, 255), INK, 5)
        c.rrect(-40, top + 16, w - 24, h - 24, 30, (250, 222, 176, 255))
        # shelves under the five slots (at 628, 535, 432, 331 and 237 on screen, 735 at the top)
        for slot in (580, 484, 382, 284):
            y = 735 - slot
            c.line([(120, y), (w - 30, y)], (214, 170, 120, 255), 3)
    reg("PANNELE.png", 260, 610, "food panel: wooden cupboard at the left edge (its left half is off screen)", panel)

    def cart_piece(c, w, h):
        glossy_circle(c, w / 2, h / 2, w / 2 - 6, (255, 170, 90, 255), 4)
        icon(c, "cart", w / 2, h / 2 + 2, 30)
    reg("pannelfruit1.png", 110, 110, "food panel: shop button (cart)", cart_piece)
    for n, name in enumerate(SHOP_FRUITS, start=2):
        reg("pannelfruit%d.png" % n, 180, 180, "food panel: %s (shown at half size, dragged to the mouth)" % name,
            lambda c, w, h, name=name: fruit_icon(c, name, w / 2, h / 2, 80))

    reg("Minigame_Close.png", 100, 100, "close button (red, X)",
        lambda c, w, h: (glossy_circle(c, w / 2, h / 2, w / 2 - 6, (240, 96, 100, 255)), icon(c, "close", w / 2, h / 2, 26)))

    for k, name in enumerate(SHOP_FRUITS, start=1):
        def buy(c, w, h, name=name):
            glossy_rrect(c, 8, 8, w - 8, h - 12, 26, (255, 236, 200, 255))
            c.rrect(24, 22, w - 24, h - 92, 18, (200, 236, 255, 255))
            fruit_icon(c, name, w / 2, (22 + h - 92) / 2, 62)
            c.rrect(40, h - 84, w - 40, h - 28, 24, (255, 214, 80, 255), INK, 3)
            icon(c, "coin", 70, h - 56, 22)
        reg("buyFruits%d.png" % k, 300, 260, "shop card: %s, price label goes 55 above its bottom" % name, buy)

    # thought bubbles, pinned by their bottom-right corner
    def bubble(content):
        def draw(c, w, h):
            cx, cy = thought_bubble(c, w, h)
            content(c, cx, cy)
        return draw

    def lamp_content(c, cx, cy):
        c.sticker(get("Lamp2.png"), cx, cy, h=110)
        c.text(cx + 50, cy - 36, "Z", 26, (120, 120, 210, 255), "comic")
    reg("lamp_bubble.png", 260, 220, "thought bubble: the lamp (the panda is sleepy)", bubble(lamp_content))
    mg = ["fruit puzzle", "animal music", "germs", "memory cards", "counting", "bees", "odd one out", "fruit baskets",
          "ball", "building blocks"]
    for n in range(1, 11):
        reg("minigames%d_bubble.png" % n, 260, 220, "thought bubble: %s (wants to play)" % mg[n - 1],
            bubble(lambda c, cx, cy, n=n: draw_minigame_icon(c, n, cx, cy, 58)))
    tricks = ["close eyes", "affection", "tongue", "rotate", "sit down", "play dead", "jump", "dance"]
    for n in range(1, 9):
        reg("tricks%d_bubble.png" % n, 260, 220, "thought bubble: trick %s" % tricks[n - 1],
            bubble(lambda c, cx, cy, n=n: draw_trick_icon(c, n, cx, cy, 60)))
    for n, name in enumerate(SHOP_FRUITS, start=1):
        reg("fruit%d_bubble.png" % n, 260, 220, "thought bubble: %s (hungry)" % name,
            bubble(lambda c, cx, cy, name=name: fruit_icon(c, name, cx, cy, 56)))


def _round_button_img(size, color, kind, icon_scale=0.42):
    c = Canvas(size, size)
    glossy_circle(c, size / 2, size / 2, size / 2 - 6, color)
    icon(c, kind, size / 2, size / 2, size * icon_scale)
    return c.image()


def round_button(name, size, color, kind, note, icon_scale=0.42):
    reg(name, size, size, note, lambda c, w, h: c.sticker(_round_button_img(size, color, kind, icon_scale), w / 2, h / 2))


def draw_minigame_icon(c, n, cx, cy, s):
    if n == 1:
        c.ellipse(cx, cy + s * 0.35, s * 0.9, s * 0.3, fill=(120, 190, 240, 255), outline=INK, ow=3)
        art_fruit.apple(c, cx - s * 0.3, cy - s * 0.05, s * 0.45)
        silhouette_pear(c, cx + s * 0.38, cy - s * 0.05, s * 0.45)
    elif n == 2:
        draw_animal(c, 1, cx - s * 0.2, cy + s * 0.1, s * 0.55)
        c.text(cx + s * 0.55, cy - s * 0.35, "\u266b", s * 0.8, (90, 110, 220, 255), "dejavu")
    elif n == 3:
        draw_germ(c, cx - s * 0.15, cy, s * 0.6, "open")
        c.text(cx + s * 0.6, cy - s * 0.4, "!", s * 0.6, (240, 90, 90, 255), "comic")
    elif n == 4:
        for dx, rot in ((-0.3, -10), (0.3, 10)):
            pts = vec.rotate_pts(vec.rrect_pts(cx + dx * s - s * 0.32, cy - s * 0.45, cx + dx * s + s * 0.32, cy + s * 0.45, 8),
                                 cx + dx * s, cy, rot)
            c.poly(pts, (255, 250, 240, 255) if dx > 0 else (140, 120, 220, 255), INK, 3)
        art_fruit.cherries(c, cx + s * 0.3, cy, s * 0.26)
        c.text(cx - s * 0.3, cy, "?", s * 0.5, WHITE, "comic")
    elif n == 5:
        for i, dx in enumerate((-0.45, 0.0, 0.45)):
            art_fruit.orange(c, cx + dx * s, cy - s * 0.25, s * 0.28)
        c.text(cx, cy + s * 0.38, "3", s * 0.6, (255, 20, 147, 255), "comic", stroke=3, stroke_fill=WHITE)
    elif n == 6:
        draw_bee(c, cx, cy, s * 0.7)
    elif n == 7:
        for i, dx in enumerate((-0.55, 0.0, 0.55)):
            c.rrect(cx + dx * s - s * 0.24, cy - s * 0.36, cx + dx * s + s * 0.24, cy + s * 0.36, 6, (255, 250, 240, 255), INK, 2.5)
            c.poly(vec.star_pts(cx + dx * s, cy, s * 0.16, s * 0.07), (255, 90, 120, 255) if i == 1 else (255, 210, 70, 255), INK, 1.5)
    elif n == 8:
        draw_basket(c, cx, cy + s * 0.15, s * 0.8, "apple")
    elif n == 9:
        c.circle(cx, cy, s * 0.55, (255, 120, 120, 255), INK, 3)
        c.line(vec.arc_pts(cx, cy, s * 0.55, s * 0.2, 0, 180, 20), WHITE, 5)
        c.line(vec.arc_pts(cx, cy, s * 0.2, s * 0.55, -90, 90, 20), WHITE, 5)
    elif n == 10:
        for (dx, dy, col, ch) in ((-0.32, 0.28, (255, 150, 120, 255), "A"), (0.32, 0.28, (120, 190, 250, 255), "B"),
                                  (0.0, -0.3, (140, 210, 120, 255), "C")):
            c.rrect(cx + dx * s - s * 0.28, cy + dy * s - s * 0.28, cx + dx * s + s * 0.28, cy + dy * s + s * 0.28, 5, col, INK, 3)
            c.text(cx + dx * s, cy + dy * s, ch, s * 0.34, WHITE, "comic", stroke=2, stroke_fill=INK)


def silhouette_pear(c, cx, cy, r):
    layer = c.layer()
    art_fruit.pear(layer, cx, cy, r)
    from PIL import Image
    a = layer.img.getchannel("A")
    grey = Image.new("RGBA", layer.img.size, (110, 110, 120, 255))
    grey.putalpha(a.point(lambda v: v * 200 // 255))
    c.img.alpha_composite(grey)


def draw_trick_icon(c, n, cx, cy, s):
    """The panda showing trick n (1..8)."""
    h = s * 1.7
    if n == 1:
        panda_sticker(c, cx, cy, h, mouth=1, eyes="shut")
    elif n == 2:
        panda_sticker(c, cx, cy, h, mouth=4)
        for dx, dy, sz in ((0.55, -0.6, 0.32), (0.8, -0.25, 0.22), (-0.6, -0.55, 0.25)):
            c.poly(vec.heart_pts(cx + dx * s, cy + dy * s, s * sz * 1.6), (255, 100, 140, 255), INK, 2)
    elif n == 3:   # the long blink: eyes shut, tongue out
        panda_sticker(c, cx, cy, h, mouth=5, eyes="shut")
    elif n == 4:
        panda_sticker(c, cx, cy, h, mouth=4, rot=-30)
        arc = vec.arc_pts(cx, cy, s * 0.95, s * 0.95, 200, 330, 30)
        c.line(arc, INK, 9)
        c.line(arc, (90, 170, 250, 255), 5)
        x, y = arc[-1]
        c.poly([(x - 10, y - 6), (x + 8, y - 12), (x + 2, y + 8)], (90, 170, 250, 255), INK, 2)
    elif n == 5:
        panda_sticker(c, cx, cy + s * 0.1, h * 0.9, mouth=4)
        draw_arrow(c, cx + s * 0.85, cy - s * 0.3, s * 0.45, "down")
    elif n == 6:   # lids down, tongue out, the head dropped to one side, the arms swung in
        panda_sticker(c, cx, cy, h, mouth=5, lid=3, nod=-10, swing=15)
    elif n == 7:
        panda_sticker(c, cx, cy - s * 0.15, h * 0.85, mouth=4, eyes="shut")
        draw_arrow(c, cx + s * 0.85, cy, s * 0.45, "up")
        c.ellipse(cx, cy + s * 0.8, s * 0.5, s * 0.08, fill=(60, 40, 60, 80))
    elif n == 8:
        panda_sticker(c, cx, cy, h, mouth=4, rot=12)
        c.text(cx - s * 0.8, cy - s * 0.5, "\u266a", s * 0.5, (200, 90, 200, 255), "dejavu")
        c.text(cx + s * 0.8, cy - s * 0.3, "\u266b", s * 0.5, (90, 120, 230, 255), "dejavu")


def draw_arrow(c, cx, cy, s, direction):
    pts = [(cx - s * 0.25, cy - s * 0.6), (cx + s * 0.25, cy - s * 0.6), (cx + s * 0.25, cy + s * 0.05),
           (cx + s * 0.55, cy + s * 0.05), (cx, cy + s * 0.7), (cx - s * 0.55, cy + s * 0.05), (cx - s * 0.25, cy + s * 0.05)]
    if direction == "up":
        pts = [(x, 2 * cy - y) for x, y in pts]
    c.poly(pts, (255, 180, 60, 255), INK, 3)


def draw_animal(c, n, cx, cy, s, mouth_open=False, blink=False, wave=False):
    """The four singers: 1 cat, 2 dog, 3 duck, 4 cow."""
    ow = max(2, s * 0.04)
    eye_y = cy - s * 0.12
    if n == 1:
        col = (255, 190, 110, 255)
        ears = [[(cx - s * 0.75, cy - s * 0.25), (cx - s * 0.6, cy - s * 1.0), (cx - s * 0.15, cy - s * 0.6)],
                [(cx + s * 0.75, cy - s * 0.25), (cx + s * 0.6, cy - s * 1.0), (cx + s * 0.15, cy - s * 0.6)]]
        c.group(ears + [vec.ellipse_pts(cx, cy, s * 0.8, s * 0.68)], col, INK, ow)
        for e in ears:
            c.poly(vec.translate_pts([(x * 0.6 + e[1][0] * 0.4, y * 0.6 + e[1][1] * 0.4) for x, y in e], 0, s * 0.08), (255, 160, 170, 255))
        for dx in (-1, 1):
            for k in (-1, 1):
                c.line([(cx + dx * s * 0.45, cy + s * 0.18 + k * s * 0.06), (cx + dx * s * 0.95, cy + s * 0.12 + k * s * 0.14)], INK, ow * 0.6)
        c.poly(vec.heart_pts(cx, cy + s * 0.1, s * 0.2), (240, 110, 130, 255))
    elif n == 2:
        col = (220, 170, 120, 255)
        ears = [vec.ellipse_pts(cx - s * 0.75, cy + s * 0.05, s * 0.25, s * 0.5, rot=15),
                vec.ellipse_pts(cx + s * 0.75, cy + s * 0.05, s * 0.25, s * 0.5, rot=-15)]
        c.ellipse(cx, cy, s * 0.78, s * 0.7, fill=col, outline=INK, ow=ow)
        c.group(ears, (150, 100, 70, 255), INK, ow)
        c.ellipse(cx, cy + s * 0.3, s * 0.42, s * 0.32, fill=(250, 230, 200, 255))
        c.ellipse(cx, cy + s * 0.12, s * 0.14, s * 0.1, fill=INK)
    elif n == 3:
        col = (255, 226, 90, 255)
        c.ellipse(cx, cy, s * 0.75, s * 0.72, fill=col, outline=INK, ow=ow)
        c.poly(vec.ellipse_pts(cx, cy - s * 0.72, s * 0.1, s * 0.2, rot=20), col, INK, ow * 0.6)
        bill = vec.ellipse_pts(cx, cy + s * 0.2, s * 0.42, s * (0.2 if not mouth_open else 0.28))
        c.poly(bill, (255, 150, 60, 255), INK, ow)
        if mouth_open:
            c.ellipse(cx, cy + s * 0.22, s * 0.3, s * 0.1, fill=vec.MOUTH)
    else:
        col = (250, 250, 250, 255)
        horns = [vec.ellipse_pts(cx - s * 0.55, cy - s * 0.7, s * 0.12, s * 0.25, rot=-30),
                 vec.ellipse_pts(cx + s * 0.55, cy - s * 0.7, s * 0.12, s * 0.25, rot=30)]
        c.group(horns, (240, 220, 170, 255), INK, ow)
        c.ellipse(cx, cy, s * 0.75, s * 0.7, fill=col, outline=INK, ow=ow)
        c.ellipse(cx - s * 0.35, cy - s * 0.35, s * 0.25, s * 0.2, fill=PANDA_SPOT)
        c.ellipse(cx + s * 0.45, cy + s * 0.05, s * 0.18, s * 0.25, fill=PANDA_SPOT)
        c.ellipse(cx, cy + s * 0.35, s * 0.5, s * 0.3, fill=(255, 190, 200, 255), outline=INK, ow=ow * 0.7)
        for dx in (-0.18, 0.18):
            c.ellipse(cx + dx * s, cy + s * 0.35, s * 0.06, s * 0.08, fill=vec.MOUTH)
    # eyes
    for dx in (-0.3, 0.3):
        if blink:
            c.line(vec.arc_pts(cx + dx * s, eye_y, s * 0.1, s * 0.06, 20, 160, 12), INK, ow)
        else:
            c.ellipse(cx + dx * s, eye_y, s * 0.09, s * 0.12, fill=INK)
            c.circle(cx + dx * s - s * 0.03, eye_y - s * 0.04, s * 0.03, WHITE)
    if n in (1, 2, 4) and mouth_open:
        c.ellipse(cx, cy + s * (0.35 if n != 4 else 0.55), s * 0.14, s * 0.12, fill=vec.MOUTH, outline=INK, ow=ow * 0.6)
    elif n in (1, 2):
        c.line(vec.arc_pts(cx - s * 0.1, cy + s * 0.25, s * 0.1, s * 0.08, 20, 160, 10), INK, ow * 0.7)
        c.line(vec.arc_pts(cx + s * 0.1, cy + s * 0.25, s * 0.1, s * 0.08, 20, 160, 10), INK, ow * 0.7)
    for dx in (-0.55, 0.55):
        c.ellipse(cx + dx * s, cy + s * 0.2, s * 0.1, s * 0.06, fill=(255, 150, 170, 150))
    if wave:
        c.text(cx + s * 0.95, cy - s * 0.75, "\u266a", s * 0.5, (90, 110, 220, 255), "dejavu")


PANDA_SPOT = (70, 64, 76, 255)


def draw_germ(c, cx, cy, s, eyes="open"):
    col = (130, 210, 110, 255) if eyes != "blast" else (150, 230, 120, 255)
    if eyes == "blast":
        splat = []
        for i in range(10):
            a = math.radians(i * 36 + 10)
            d = s * (0.75 if i % 2 else 0.5)
            splat.append(vec.circle_pts(cx + math.cos(a) * d, cy + math.sin(a) * d, s * (0.2 if i % 2 else 0.14)))
        c.group(splat + [vec.circle_pts(cx, cy, s * 0.45)], col, INK, max(2, s * 0.05))
        c.poly(vec.star_pts(cx, cy, s * 0.35, s * 0.15, 8), (255, 250, 180, 255))
        return
    spikes = []
    for i in range(9):
        a = math.radians(i * 40)
        spikes.append(vec.circle_pts(cx + math.cos(a) * s * 0.72, cy + math.sin(a) * s * 0.72, s * 0.13))
        spikes.append(vec.capsule_pts((cx, cy), s * 0.08, (cx + math.cos(a) * s * 0.7, cy + math.sin(a) * s * 0.7), s * 0.06))
    c.group(spikes + [vec.circle_pts(cx, cy, s * 0.6)], col, INK, max(2, s * 0.05))
    c.circle(cx + s * 0.25, cy + s * 0.28, s * 0.09, (100, 180, 90, 255))
    c.circle(cx - s * 0.3, cy + s * 0.3, s * 0.06, (100, 180, 90, 255))
    for dx in (-0.22, 0.22):
        ex, ey = cx + dx * s, cy - s * 0.12
        if eyes == "closed":
            c.line(vec.arc_pts(ex, ey, s * 0.12, s * 0.08, 200, 340, 12), INK, max(2, s * 0.06))
        else:
            c.circle(ex, ey, s * 0.17, WHITE, INK, max(1.5, s * 0.03))
            if eyes == "half":
                c.poly(cap_down(ex, ey, s * 0.18), col)
                c.line([(ex - s * 0.17, ey), (ex + s * 0.17, ey)], INK, max(1.5, s * 0.03))
                c.circle(ex, ey + s * 0.07, s * 0.06, INK)
            elif eyes == "look":
                c.circle(ex + s * 0.06, ey + s * 0.02, s * 0.08, INK)
            else:
                c.circle(ex, ey + s * 0.02, s * 0.08, INK)
    c.line(vec.arc_pts(cx, cy + s * 0.15, s * 0.18, s * 0.1, 20, 160, 12), INK, max(2, s * 0.04))


def cap_down(cx, cy, r):
    """Upper half of a circle in a y-down canvas."""
    return vec.arc_pts(cx, cy, r, r, 180, 360, 24)


def draw_bee(c, cx, cy, s):
    wings = [vec.ellipse_pts(cx - s * 0.15, cy - s * 0.55, s * 0.28, s * 0.36, rot=-20),
             vec.ellipse_pts(cx + s * 0.25, cy - s * 0.55, s * 0.25, s * 0.33, rot=20)]
    c.group(wings, (220, 240, 255, 210), INK, 2)
    body = vec.ellipse_pts(cx, cy, s * 0.72, s * 0.48)
    c.poly(body, (255, 210, 60, 255), INK, max(2, s * 0.05))
    stripes = c.layer()
    for dx in (-0.1, 0.2, 0.5):
        stripes.rrect(cx + dx * s - s * 0.08, cy - s * 0.6, cx + dx * s + s * 0.08, cy + s * 0.6, 3, PANDA_SPOT)
    c.clipped(stripes, [body])
    c.poly([(cx + s * 0.68, cy - s * 0.06), (cx + s * 0.92, cy), (cx + s * 0.68, cy + s * 0.08)], INK)
    c.circle(cx - s * 0.4, cy - s * 0.08, s * 0.1, WHITE, INK, 1.5)
    c.circle(cx - s * 0.42, cy - s * 0.06, s * 0.05, INK)
    c.line(vec.arc_pts(cx - s * 0.45, cy + s * 0.12, s * 0.1, s * 0.07, 20, 160, 10), INK, 2)
    c.line(vec.bezier((cx - s * 0.45, cy - s * 0.42), (cx - s * 0.55, cy - s * 0.7), (cx - s * 0.7, cy - s * 0.75)), INK, 2)
    c.circle(cx - s * 0.7, cy - s * 0.75, s * 0.05, INK)


def draw_basket(c, cx, cy, s, fruit, handle=True, body=True):
    if handle:
        arc = vec.arc_pts(cx, cy - s * 0.1, s * 0.62, s * 0.7, 180, 360, 30)
        c.line(arc, INK, s * 0.16)
        c.line(arc, (200, 140, 80, 255), s * 0.09)
    if body:
        shape = [(cx - s * 0.85, cy - s * 0.15), (cx + s * 0.85, cy - s * 0.15), (cx + s * 0.65, cy + s * 0.6), (cx - s * 0.65, cy + s * 0.6)]
        c.poly(shape, (214, 156, 90, 255), INK, max(2, s * 0.05))
        weave = c.layer()
        for k in range(-5, 6):
            weave.line([(cx + k * s * 0.16, cy - s * 0.2), (cx + k * s * 0.13, cy + s * 0.65)], (180, 120, 60, 255), max(1, s * 0.03))
        for k in range(1, 4):
            weave.line([(cx - s, cy - s * 0.15 + k * s * 0.19), (cx + s, cy - s * 0.15 + k * s * 0.19)], (240, 190, 120, 255), max(1, s * 0.04))
        c.clipped(weave, [shape])
        c.rrect(cx - s * 0.9, cy - s * 0.25, cx + s * 0.9, cy - s * 0.05, s * 0.08, (190, 130, 70, 255), INK, max(2, s * 0.04))
        if fruit:
            c.circle(cx, cy + s * 0.25, s * 0.3, (255, 250, 235, 255), INK, max(1.5, s * 0.03))
            fruit_icon(c, fruit, cx, cy + s * 0.25, s * 0.24)


def register_title():
    def splash(c, w, h):
        c.vgrad(0, 0, w, h, (190, 226, 255, 255), (255, 236, 246, 255))
        for x, y, r in ((140, 150, 60), (220, 130, 45), (820, 110, 55), (900, 140, 40), (520, 90, 40), (580, 100, 30)):
            c.circle(x, y, r, (255, 255, 255, 230))
        c.ellipse(w / 2, h + 120, w * 0.7, 260, fill=(160, 220, 140, 255))
        for x in (60, 110, 930, 980):
            c.rrect(x - 10, 180, x + 10, h, 8, (120, 190, 100, 255), INK, 2)
            for y in range(230, h, 90):
                c.line([(x - 10, y), (x + 10, y)], (90, 150, 80, 255), 3)
        c.sticker(art_panda.seated_picture(4), w / 2, 315, h=290)
        # the game's name, lettered as on the English title
        from art_scenes import lettering
        lettering(c, ["My Panda Friend"], "comic", None, [(150, 40, w - 150, 170)], 1.0, align=("centre",))
        # paw prints
        for x, y in ((200, 600), (260, 660), (760, 640), (820, 590)):
            c.ellipse(x, y, 16, 13, fill=(255, 200, 214, 200))
            for dx, dy in ((-14, -16), (0, -22), (14, -16)):
                c.circle(x + dx, y + dy, 6, (255, 200, 214, 200))
    reg("splash_zorbex_landscape.png", 1024, 768, "splash picture: the maker's friendly panda welcome screen", splash, ss=2)
    round_button("play_portrait.png", 220, (120, 210, 110, 255), "play", "big green play button on the splash", 0.34)

    from art_scenes import register_titles, register_languages
    register_titles()
    register_languages()

    def title_panda(c, w, h, eyes):
        c.sticker(art_panda.seated_picture(4, eyes), w / 2, h / 2, h=h - 4)
    # at rest at (448, 621) it sits on the logo's top edge, clear of the screen's top and the play button
    reg("panda.png", 200, 260, "title panda (jumps in, blinks; at rest it sits on the logo)",
        lambda c, w, h: title_panda(c, w, h, "open"))
    reg("PandaCloseEye.png", 200, 260, "title panda with its eyes shut (blink frame)", lambda c, w, h: title_panda(c, w, h, "shut"))
    round_button("play.png", 160, (120, 210, 110, 255), "play", "title play button", 0.34)
    round_button("multilanguage.png", 160, (110, 170, 250, 255), "globe", "language button (globe); shown at 0.75", 0.4)

    def wide_button(name, color, kind, note):
        img = _round_button_img(100, color, kind)
        reg(name, 125, 100, note + "; shown 0.8 wide, so it looks round",
            lambda c, w, h: c.sticker(img, w / 2, h / 2, w=w, h=h))
    wide_button("setting.png", (250, 180, 80, 255), "gear", "settings button (gear)")
    wide_button("sound_on.png", (110, 200, 150, 255), "sound_on", "sound switch: on")
    wide_button("sound_off.png", (200, 160, 170, 255), "sound_off", "sound switch: off")
    wide_button("share.png", (120, 160, 250, 255), "share", "share button")

    reg("PopUp_Bg.png", 1024, 768, "language pop-up: dimmed full-screen backdrop that takes stray touches",
        lambda c, w, h: c.rrect(0, 0, w, h, 1, (30, 20, 50, 150)), ss=1)

    # The box is centred on the screen (10 below the middle) but the eleven buttons' grid is not: its
    # cells span x 225..795 and y 135..695, so the plate is drawn around the grid with even margins.
    def popup_box(c, w, h):
        cx, cy = w / 2, h / 2
        margin = 44
        x0, x1 = 225 - margin - (512 - cx), 795 + margin - (512 - cx)
        y0, y1 = cy - (695 + margin - 374), cy + (374 - 135 + margin)
        c.blur_shadow(vec.rrect_pts(x0 + 6, y0 + 12, x1 + 6, y1 + 6, 40), (40, 20, 60, 120), 8)
        c.rrect(x0, y0, x1, y1, 40, (255, 246, 226, 255), INK, 5)
        c.rrect(x0 + 20, y0 + 20, x1 - 20, y1 - 20, 30, (255, 230, 200, 255))
        n = 14
        for i in range(n):
            x = x0 + 46 + i * (x1 - x0 - 92) / (n - 1)
            c.circle(x, y0 + 20, 5, (255, 190, 200, 255))
            c.circle(x, y1 - 20, 5, (255, 190, 200, 255))
    reg("PopUp_Box.png", 720, 740, "language pop-up box, its plate drawn around the buttons' grid", popup_box)
    round_button("PopUp_Close.png", 120, (240, 96, 100, 255), "close", "language pop-up close button; shown at 0.7")


def bunting(c, x0, x1, y, sag):
    """A string of little flags pinned at both ends: the board's top is dressed, not a blank plate."""
    cols = [(255, 150, 170, 255), (255, 214, 90, 255), (130, 190, 250, 255), (140, 210, 130, 255), (250, 170, 90, 255),
            (190, 150, 240, 255)]
    n = 9

    def cord(t):
        return x0 + (x1 - x0) * t, y + sag * 4 * t * (1 - t)
    c.line([cord(i / 40) for i in range(41)], INK, 3)
    for i in range(n):
        ta, tb = (i + 0.12) / n, (i + 0.88) / n
        (ax, ay), (bx, by) = cord(ta), cord(tb)
        mx, my = cord((ta + tb) / 2)
        c.poly([(ax, ay), (bx, by), (mx, my + 34)], cols[i % len(cols)], INK, 3)
    for x in (x0, x1):
        c.circle(x, y, 7, (255, 220, 80, 255), INK, 3)


def register_frame():
    def hanging(c, w, h, color, pic=None):
        wood_board(c, 8, 24, w - 8, h - 8, color)
        if pic:
            pic(c, w, h)
    reg("score-bord.png", 180, 120, "hanging score board; the score sits 15 below its middle",
        lambda c, w, h: hanging(c, w, h, (255, 200, 120, 255),
                                lambda c, w, h: c.poly(vec.star_pts(w / 2, 40, 14, 6), (255, 230, 90, 255), INK, 2)))
    round_button("pause.png", 100, (250, 170, 80, 255), "pause", "pause button")

    def pause_board(c, w, h):
        c.blur_shadow(vec.rrect_pts(26, 34, w - 20, h - 10, 50), (40, 20, 60, 120), 10)
        c.rrect(18, 18, w - 18, h - 18, 50, (255, 230, 190, 255), INK, 6)
        c.rrect(42, 42, w - 42, h - 42, 36, (255, 246, 226, 255))
        bunting(c, 120, w - 120, 34, 22)
        for x in (90, w - 90):
            c.poly(vec.star_pts(x, 100, 26, 11), (255, 220, 80, 255), INK, 3)
    reg("PauseBord.png", 600, 500, "pause and end-of-round board (caption, score and buttons go on it)", pause_board)
    round_button("menu_pause.png", 130, (120, 170, 250, 255), "menu", "board button: back to the minigame menu (house)")
    round_button("resume_pause.png", 130, (250, 170, 80, 255), "replay", "board button: replay (circular arrow)")
    round_button("play_pause.png", 130, (120, 210, 110, 255), "play", "board button: resume (play)", 0.36)

    def timer(c, w, h):
        wood_board(c, 8, 24, w - 8, h - 8, (150, 210, 240, 255))
        c.circle(26, 36, 13, WHITE, INK, 2.5)
        c.line([(26, 36), (26, 28)], INK, 2.5)
        c.line([(26, 36), (32, 38)], INK, 2.5)
    reg("timer.png", 170, 110, "hanging timer board; the time label sits near its middle", timer)
    reg("black.png", 1024, 768, "translucent dark cover (night in the room, behind pop-up boards)",
        lambda c, w, h: c.rrect(0, 0, w, h, 1, (12, 10, 36, 170)), ss=1)


def register_minigames():
    for n in range(1, 9):
        colors = [(255, 200, 150), (200, 180, 255), (170, 230, 170), (255, 190, 210), (255, 230, 140), (180, 220, 255),
                  (250, 200, 240), (200, 235, 200)]

        def tile(c, w, h, n=n, col=colors[n - 1]):
            glossy_rrect(c, 8, 8, w - 8, h - 12, 28, col + (255,), sheen=True)
            draw_minigame_icon(c, n, w / 2, h / 2 - 4, 62)
        names = ["fruit puzzle", "animal music", "germ catcher", "memory cards", "counting quiz", "bee tapping",
                 "odd one out", "fruit baskets"]
        reg("minigames_%d.png" % n, 210, 180, "minigame menu picture %d: %s" % (n, names[n - 1]), tile)

    def banner(c, w, h):
        c.line([(30, 10), (w / 2, 2), (w - 30, 10)], (150, 110, 70, 255), 4)
        pts = [(10, 8), (w - 10, 8), (w - 30, h / 2), (w - 10, h - 8), (10, h - 8), (30, h / 2)]
        c.poly(pts, (255, 150, 170, 255), INK, 4)
        # The middle stays plain: the menus write "Score" and the coins there, the play areas
        # the trick's name, over the whole width.
        c.poly([(40, 18), (w - 40, 18), (w - 54, h / 2), (w - 40, h - 18), (40, h - 18), (54, h / 2)], (255, 190, 204, 255))
    reg("tricks-letter.png", 340, 110, "ribbon banner (coins on the menus, trick name in the play areas)", banner)

    # fruit puzzle
    def bowl(c, w, h):
        rim = vec.ellipse_pts(w / 2, 60, w / 2 - 8, 40)
        body = vec.arc_pts(w / 2, 60, w / 2 - 8, h - 70, 0, 180, 60)
        c.group([body], (130, 196, 240, 255), INK, 5)
        c.poly(rim, (100, 160, 214, 255), INK, 5)
        c.ellipse(w / 2, 64, w / 2 - 30, 28, fill=(80, 130, 190, 255))
        c.line(vec.arc_pts(w / 2, 80, w / 2 - 40, 80, 30, 150, 30), (255, 255, 255, 140), 8)
        for x in (w * 0.3, w * 0.5, w * 0.7):
            c.poly(vec.heart_pts(x, 150, 28), (255, 170, 190, 255))
    reg("food--bowl.png", 320, 190, "the puzzle's big bowl (silhouettes and placed fruit show above it)", bowl)

    def tick(c, w, h):
        glossy_circle(c, w / 2, h / 2, w / 2 - 6, (110, 200, 110, 255))
        c.line([(w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.74, h * 0.34)], INK, 16)
        c.line([(w * 0.28, h * 0.52), (w * 0.44, h * 0.68), (w * 0.74, h * 0.34)], WHITE, 9)
    reg("right.png", 110, 110, "green tick (right answer)", tick)

    def cross(c, w, h):
        glossy_circle(c, w / 2, h / 2, w / 2 - 6, (240, 96, 100, 255))
        icon(c, "close", w / 2, h / 2, w * 0.3)
    reg("cancel.png", 110, 110, "red cross (wrong answer)", cross)

    for i, (name, fn) in enumerate(art_fruit.TEN, start=1):
        reg("fruit%d.png" % i, 130, 130, "puzzle fruit %d: %s" % (i, name),
            lambda c, w, h, fn=fn: fn(c, 65, 65, 59))
        reg("HiddenFruit%d.png" % i, 130, 130, "fruit %d (%s) lying in the bowl; same outline as its silhouette" % (i, name),
            lambda c, w, h, fn=fn: fn(c, 65, 65, 59))

        def shadow(c, w, h, i=i):
            from PIL import Image
            src = get("fruit%d.png" % i)
            grey = Image.new("RGBA", src.size, (84, 84, 100, 255))
            grey.putalpha(src.getchannel("A"))
            c.sticker(grey, w / 2, h / 2)
        reg("fruitShadow%d.png" % i, 130, 130, "grey silhouette of fruit %d (%s)" % (i, name), shadow)
    reg("HiddenMenu.png", 130, 130, "blocker over a wrong fruit (always fully transparent in the game)",
        lambda c, w, h: c.rrect(4, 4, w - 4, h - 4, 30, (200, 200, 220, 120)))

    # flip cards
    def card_back(c, w, h):
        glossy_rrect(c, 6, 6, w - 6, h - 10, 18, (150, 130, 230, 255))
        c.rrect(20, 20, w - 20, h - 24, 10, (180, 164, 244, 255))
        c.text(w / 2, h / 2 - 4, "?", 70, WHITE, "comic", stroke=4, stroke_fill=INK)
    reg("MiniGame6card.png", 140, 170, "memory card, face down (purple with ?)", card_back)
    for k, name in enumerate(CARD_FRUITS, start=1):
        def face(c, w, h, name=name):
            glossy_rrect(c, 6, 6, w - 6, h - 10, 18, (255, 250, 240, 255))
            fruit_icon(c, name, w / 2, h / 2 - 2, 54)
        reg("fruitcard%d.png" % k, 140, 170, "memory card face %d: %s" % (k, name), face)
    reg("SC_Card_Image_Hide.png", 140, 170, "invisible card hit area (fully transparent)", lambda c, w, h: None)

    # find the difference
    def diff_card(c, w, h):
        glossy_rrect(c, 6, 6, w - 6, h - 10, 18, (255, 246, 226, 255))
        c.sticker(art_panda.seated_picture(4), w / 2, h / 2 + 10, h=120)
    reg("Minigame9CARD.png", 150, 165, "odd-one-out card: a little panda (accessories go on top)", diff_card)
    from art_scenes import register_accessories
    register_accessories(reg)

    # dust remove
    germ_states = [("pooEyeOpen1.png", "open", "germ, eyes open"), ("pooEyeOpen2.png", "look", "germ blink frame: looking aside"),
                   ("pooEyeOpen3.png", "half", "germ blink frame: eyes half shut"), ("pooEye_close.png", "closed", "germ held: eyes squeezed shut"),
                   ("Poo_blast.png", "blast", "germ bursting (green splat)")]
    for name, st, note in germ_states:
        reg(name, 150, 150, note + "; shown at 0.7", lambda c, w, h, st=st: draw_germ(c, w / 2, h / 2, 68, st))

    def dustbin(c, w, h):
        c.rrect(34, 30, w - 34, 58, 12, (110, 190, 140, 255), INK, 4)
        c.rrect(w / 2 - 22, 14, w / 2 + 22, 34, 8, (90, 160, 120, 255), INK, 3)
        body = [(40, 60), (w - 40, 60), (w - 56, h - 10), (56, h - 10)]
        c.poly(body, (130, 214, 160, 255), INK, 4)
        for x in (0.35, 0.5, 0.65):
            c.line([(w * x, 80), (w * x + (x - 0.5) * 20, h - 30)], (100, 180, 130, 255), 6)
        c.circle(w / 2, h * 0.6, 26, WHITE, INK, 3)
        c.line([(w / 2 - 12, h * 0.6 + 2), (w / 2 - 2, h * 0.6 + 12), (w / 2 + 14, h * 0.6 - 10)], (110, 190, 140, 255), 6)
    reg("dustbin.png", 200, 240, "green dust bin (germs go in at its top); shown at 0.7", dustbin)

    # Shown at (513, 74), its rows are design y 149 - row. The bin (at y 158, shown at 0.7) ends
    # at design y 81 wherever it jumps, so the rim's top (row 66, y 83) only tucks its base in.
    def dust_panel(c, w, h):
        c.rrect(4, 66, w - 4, h + 30, 30, (180, 214, 240, 255), INK, 4)
        c.rrect(16, 80, w - 16, h + 30, 24, (206, 232, 250, 255))
        for x in range(40, w, 70):
            c.circle(x, 112, 10, (255, 255, 255, 160))
    reg("pannle.png", 870, 150, "bath edge along the bottom, low enough that the bin stands whole; shown 1.19 wide",
        dust_panel)

    # musical sequence
    ring_cols = [(255, 150, 90), (120, 170, 250), (250, 200, 60), (150, 210, 120)]
    animals = ["cat", "dog", "duck", "cow"]
    for n in range(1, 5):
        reg("character_%d.png" % n, 220, 220, "singer %d: %s" % (n, animals[n - 1]),
            lambda c, w, h, n=n: draw_animal(c, n, w / 2, h / 2 + 10, 90))
        reg("char%d_1.png" % n, 220, 220, "singer %d (%s) singing its note" % (n, animals[n - 1]),
            lambda c, w, h, n=n: draw_animal(c, n, w / 2, h / 2 + 10, 90, mouth_open=True, wave=True))
        reg("char%d_2.png" % n, 220, 220, "singer %d (%s) idle frame: blinking" % (n, animals[n - 1]),
            lambda c, w, h, n=n: draw_animal(c, n, w / 2, h / 2 + 10, 90, blink=True))
        reg("char%d_3.png" % n, 220, 220, "singer %d (%s) idle frame: leaning, little smile" % (n, animals[n - 1]),
            lambda c, w, h, n=n: _leaning_animal(c, w, h, n))

        def ring(c, w, h, col=ring_cols[n - 1]):
            arc_segments = 12
            for i in range(arc_segments):
                a0 = i * 360 / arc_segments
                seg = vec.arc_pts(w / 2, h / 2, w / 2 - 12, h / 2 - 12, a0, a0 + 20, 8)
                c.line(seg, col + (255,), 10)
            c.circle(w / 2, 14, 9, (255, 255, 255, 255), INK, 2)
        reg("round%d.png" % n, 220, 220, "spinning ring behind singer %d (dashed, so the turn shows)" % n, ring)
    reg("Charactershadow.png", 220, 220, "soft shadow under a singer",
        lambda c, w, h: c.ellipse(w / 2, h - 30, 80, 18, fill=(60, 40, 60, 70)))

    def hand(c, w, h, pressed):
        draw_pointing_hand(c, w / 2, h / 2 + (6 if pressed else 0), 1.0, angle=-35)
    reg("minigame_hand1.png", 110, 130, "pointing hand, finger up (shows the singer that was due)", lambda c, w, h: hand(c, w, h, False))
    reg("minigame_hand2.png", 110, 130, "pointing hand, pressing down", lambda c, w, h: hand(c, w, h, True))
    reg("cancelCharacter.png", 300, 300, "big red cross on a singer; shown at 0.3",
        lambda c, w, h: (glossy_circle(c, w / 2, h / 2, w / 2 - 14, (240, 96, 100, 255), 10), icon(c, "close", w / 2, h / 2, 86)))

    # The notes land at x 97, 182, 267, 355, 444, 510, 576 and 663 of this picture (shown at 507):
    # bar lines between the fourth and fifth and the seventh and eighth make 5 to 7 a bar of
    # their own, evenly spaced within it, so the closer steps read as rhythm.
    def staff(c, w, h):
        c.rrect(4, 6, w - 4, h - 6, 20, (255, 255, 255, 200), INK, 3)
        x0, x1 = 54, w - 14
        for k in range(5):
            y = 22 + k * 11.5
            c.line([(x0, y), (x1, y)], (120, 120, 160, 255), 2.5, caps=False)
        for x in (x0, 399.5, 619.5):
            c.line([(x, 22), (x, 22 + 4 * 11.5)], (120, 120, 160, 255), 3, caps=False)
        c.text(30, h / 2, "\u266b", 50, INK, "dejavu")
    reg("music-line.png", 700, 90, "music staff; a note pops up on it per finished round", staff)

    def note(c, w, h):
        c.line([(w * 0.62, h * 0.72), (w * 0.62, 8)], INK, 7)
        c.line([(w * 0.62, 8), (w * 0.9, 20)], INK, 7)
        c.ellipse(w * 0.4, h * 0.74, 18, 13, fill=(250, 250, 255, 255), outline=INK, ow=4, rot=-20)
        c.line([(w * 0.62, h * 0.7), (w * 0.62, 10)], (250, 250, 255, 255), 3)
    reg("Music.png", 50, 70, "music note, light so the game's blue tint shows", note)

    # counting quiz
    for i, (name, fn) in enumerate(art_fruit.TEN, start=1):
        reg("minigame7Fruit_%d.png" % i, 72, 72, "counting fruit %d: %s" % (i, name), lambda c, w, h, fn=fn: fn(c, 36, 36, 32))

    def number_btn(c, w, h):
        glossy_rrect(c, 8, 8, w - 8, h - 12, 40, (255, 230, 240, 255), 5)
        c.rrect(24, 22, w - 24, h - 28, 30, (255, 246, 250, 255))
    reg("number.png", 190, 150, "answer button (the number is a label on it)", number_btn)

    # fruit basket
    for k, name in enumerate(BASKET_FRUITS, start=1):
        reg("BasketFruit%d.png" % k, 180, 180, "basket game fruit kind %d: %s" % (k, name),
            lambda c, w, h, name=name: fruit_icon(c, name, w / 2, h / 2, 82))
        reg("fruitBasket%d.png" % k, 220, 180, "basket for %s (its fruit on the front)" % name,
            lambda c, w, h, name=name: draw_basket(c, w / 2, h / 2 + 6, 100, name, handle=False))
    reg("bag_Back.png", 220, 180, "basket handle, at the same place as each basket",
        lambda c, w, h: draw_basket(c, w / 2, h / 2 + 6, 100, None, handle=True, body=False))

    def stand(c, w, h):
        cup = vec.arc_pts(w / 2, h / 2 + 10, 100, 70, 0, 180, 40)
        c.poly(cup, (255, 190, 120, 255), INK, 5)
        c.rrect(w / 2 - 110, h / 2, w / 2 + 110, h / 2 + 22, 11, (240, 150, 100, 255), INK, 4)
        c.rrect(w / 2 - 30, h - 26, w / 2 + 30, h - 6, 6, (220, 130, 90, 255), INK, 3)
        for x in (-50, 0, 50):
            c.poly(vec.heart_pts(w / 2 + x, h / 2 + 46, 22), (255, 255, 255, 150))
    reg("fruitStand.png", 240, 200, "fruit stand cup in front of the active fruit (its top half is clear)", stand)

    def market_panel(c, w, h):
        c.rrect(6, 6, w - 6, h - 6, 30, (240, 210, 160, 255), INK, 5)
        for x in range(40, w - 20, 60):
            c.line([(x, 14), (x, h - 14)], (220, 186, 130, 255), 4)
        c.rrect(6, 6, w - 6, 60, 30, (255, 140, 150, 255), INK, 4)
        for x in range(30, w - 20, 80):
            c.rrect(x, 6, x + 40, 60, 4, (255, 255, 255, 255))
    reg("minigame10_pannel.png", 1000, 420, "market stall wall behind the baskets", market_panel, ss=2)

    # bees
    reg("bee.png", 110, 100, "bee to tap", lambda c, w, h: draw_bee(c, w / 2, h / 2 + 8, 50))

    def blast(c, w, h):
        c.poly(vec.star_pts(w / 2, h / 2, w / 2 - 6, w / 4, 10), (255, 230, 90, 255), INK, 4)
        c.poly(vec.star_pts(w / 2, h / 2, w / 3, w / 6, 10), (255, 160, 80, 255))
        c.text(w / 2, h / 2, "POP", 30, WHITE, "comic", stroke=3, stroke_fill=INK)
    reg("bee-blast.png", 140, 140, "star burst where a bee was tapped", blast)

    def cloud(c, w, h):
        puffs = [vec.circle_pts(70, 84, 44), vec.circle_pts(130, 62, 56), vec.circle_pts(190, 84, 44), vec.rrect_pts(40, 80, 220, 128, 24)]
        c.group(puffs, (255, 255, 255, 255), (170, 200, 230, 255), 3)
    reg("cloud1.png", 260, 140, "white cloud", cloud)


def _leaning_animal(c, w, h, n):
    layer = c.layer()
    draw_animal(layer, n, w / 2, h / 2 + 10, 90)
    from PIL import Image
    img = layer.img.rotate(8, resample=Image.BICUBIC, center=(layer.img.width / 2, layer.img.height * 0.9))
    c.img.alpha_composite(img)


def draw_pointing_hand(c, cx, cy, k, angle=0.0, fingers=1, color=(255, 222, 196, 255)):
    """A cartoon hand, index finger up (two fingers if asked); angle turns it (degrees, y-down canvas)."""
    parts = [vec.rrect_pts(cx - 30 * k, cy - 6 * k, cx + 30 * k, cy + 46 * k, 22 * k)]
    parts.append(vec.capsule_pts((cx - 12 * k, cy - 54 * k), 11 * k, (cx - 12 * k, cy + 4 * k), 11 * k))
    if fingers == 2:
        parts.append(vec.capsule_pts((cx + 12 * k, cy - 50 * k), 11 * k, (cx + 12 * k, cy + 4 * k), 11 * k))
    parts.append(vec.capsule_pts((cx - 30 * k, cy + 26 * k), 10 * k, (cx - 44 * k, cy + 6 * k), 9 * k))
    parts = [vec.rotate_pts(p, cx, cy, angle) for p in parts]
    c.group(parts, color, INK, 3)
    for p in parts[1:1 + fingers]:
        c.poly(p, color, INK, 2)
    sleeve = vec.rotate_pts(vec.rrect_pts(cx - 28 * k, cy + 42 * k, cx + 28 * k, cy + 62 * k, 6 * k), cx, cy, angle)
    c.poly(sleeve, (120, 170, 250, 255), INK, 3)


def register_tricks():
    round_button("tricksCloseBtn.png", 100, (240, 96, 100, 255), "close", "tricks menu close button")
    colors = [(200, 220, 255), (255, 200, 214), (255, 220, 170), (200, 240, 200), (230, 210, 255), (210, 230, 240),
              (255, 236, 170), (240, 200, 240)]
    names = ["Close Eyes", "Affection", "Tongue", "Rotate", "Sit Down", "Play Dead", "Jump", "Dance"]
    for n in range(1, 9):
        def tile(c, w, h, n=n, col=colors[n - 1]):
            glossy_rrect(c, 8, 8, w - 8, h - 12, 28, col + (255,), sheen=True)
            draw_trick_icon(c, n, w / 2, h / 2 - 6, 68)
        reg("tricks_%d.png" % n, 230, 175, "tricks menu picture %d: %s" % (n, names[n - 1]), tile)

    reg("Hand1finger.png", 130, 160, "hint hand, one finger", lambda c, w, h: draw_pointing_hand(c, w / 2, h / 2 + 8, 1.1))
    reg("Hand2fingers.png", 130, 160, "hint hand, two fingers", lambda c, w, h: draw_pointing_hand(c, w / 2, h / 2 + 8, 1.1, fingers=2))
    reg("lefthand.png", 150, 130, "hint hand pointing sideways (tongue trick: swipe right)",
        lambda c, w, h: draw_pointing_hand(c, w / 2, h / 2 + 6, 1.0, angle=70))

    def ripple(c, w, h, n):
        for i in range(n):
            x = w / 2 + (i - (n - 1) / 2) * 34
            c.circle(x, h / 2, 26, (255, 255, 255, 120), (255, 140, 170, 255), 4)
            c.circle(x, h / 2, 12, (255, 140, 170, 200))
    reg("touch.png", 80, 80, "tap marker (pink ripple); shown at 1.4", lambda c, w, h: ripple(c, w, h, 1))
    reg("touch _2.png", 110, 80, "two-finger marker (two ripples); shown at 1.4", lambda c, w, h: ripple(c, w, h, 2))
    reg("round-images.png", 60, 60, "small glowing dot (trail of the hint); shown at 0.5",
        lambda c, w, h: (c.circle(w / 2, h / 2, 26, (255, 255, 255, 150)), c.circle(w / 2, h / 2, 16, (255, 180, 200, 255), INK, 2)))

    img = _round_button_img(90, (120, 170, 250, 255), "menu")
    reg("menu.png", 112, 90, "back to the tricks menu (house); shown 0.8 wide, so it looks round",
        lambda c, w, h: c.sticker(img, w / 2, h / 2, w=w, h=h))


def register_particles():
    def star(c, w, h):
        c.poly(vec.star_pts(w / 2, h / 2 + 2, w / 2 - 4, w / 5), (255, 255, 255, 255))
    reg("particle_star.png", 64, 64, "particle: white star (tinted by the effect)", star)
    reg("particle_heart.png", 64, 64, "particle: white heart (tinted by the effect)",
        lambda c, w, h: c.poly(vec.heart_pts(w / 2, h / 2 + 4, w - 8), (255, 255, 255, 255)))

    def zed(c, w, h):
        c.text(w / 2, h / 2, "Z", 54, (255, 255, 255, 255), "comic")
    reg("particle_z.png", 64, 64, "particle: letter Z (sleep)", zed)

    def dot(c, w, h):
        for i in range(16):
            r = (w / 2 - 1) * (1 - i / 16)
            c.circle(w / 2, h / 2, r, (255, 255, 255, int(255 * ((i + 1) / 16) ** 2 * 0.5)))
    reg("particle_dot.png", 64, 64, "particle: soft round glow", dot)
    reg("particle_bubble.png", 64, 64, "particle: soap bubble ring",
        lambda c, w, h: (c.circle(w / 2, h / 2, w / 2 - 4, (255, 255, 255, 60), (255, 255, 255, 230), 3),
                         c.ellipse(w * 0.36, h * 0.34, 7, 4, fill=(255, 255, 255, 230), rot=-40)))
