"""Tiny vector drawing layer over Pillow: supersampled shapes with soft outlines.

Coordinates are target pixels, y down, unless a canvas is given a transform
(the panda parts are drawn in the panda's own y-up frame and mapped into each
part's picture, so parts line up by construction).
"""
import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor

# Soft, friendly palette.
INK = (74, 56, 66, 255)          # outline: dark plum instead of black
PANDA_BLACK = (58, 54, 66, 255)
PANDA_WHITE = (252, 250, 246, 255)
WHITE = (255, 255, 255, 255)
CREAM = (255, 246, 226, 255)
PINK = (255, 176, 196, 255)
PINK_DARK = (236, 112, 150, 255)
RED = (238, 84, 84, 255)
ORANGE = (255, 164, 64, 255)
YELLOW = (255, 220, 84, 255)
GREEN = (118, 200, 110, 255)
GREEN_DARK = (70, 150, 80, 255)
LEAF = (96, 184, 96, 255)
BLUE = (100, 170, 240, 255)
SKY = (170, 218, 250, 255)
NAVY = (70, 90, 170, 255)
PURPLE = (170, 120, 220, 255)
BROWN = (170, 112, 70, 255)
WOOD = (214, 160, 104, 255)
WOOD_DARK = (160, 106, 62, 255)
GREY = (150, 150, 160, 255)
MOUTH = (150, 52, 70, 255)
TONGUE = (255, 120, 140, 255)

FONT_DIR = {
    "comic": "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "condensed": "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf",
    "dejavu": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "noto": "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "arabic": "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
    "arabic_round": "/usr/share/fonts/opentype/lemonada/Lemonada-Bold.otf",
    "devanagari": "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf",
    "cjk": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}
# Face index inside the CJK collection, by the language it should look right for.
CJK_INDEX = {"ja": 0, "ko": 1, "zh": 2}

_font_cache = {}


def font(kind, size, lang="zh"):
    key = (kind, size, lang)
    if key not in _font_cache:
        index = CJK_INDEX.get(lang, 2) if kind == "cjk" else 0
        layout = ImageFont.Layout.RAQM
        _font_cache[key] = ImageFont.truetype(FONT_DIR[kind], size, index=index, layout_engine=layout)
    return _font_cache[key]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def lighter(c, t=0.35):
    return mix(c, (255, 255, 255, c[3] if len(c) > 3 else 255), t)


def darker(c, t=0.25):
    return mix(c, (0, 0, 0, c[3] if len(c) > 3 else 255), t)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


# ---- point-list shapes (all in canvas units) ----

def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=96):
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts


def circle_pts(cx, cy, r, n=96):
    return ellipse_pts(cx, cy, r, r, 0, n)


def arc_pts(cx, cy, rx, ry, a0, a1, n=48):
    """Angles in degrees, 0 = +x, measured in the canvas' own orientation."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def rrect_pts(x0, y0, x1, y1, r, n=12):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    pts = []
    for (cx, cy, a0) in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def capsule_pts(p1, r1, p2, r2, n=48):
    """Convex hull of two circles."""
    pts = circle_pts(p1[0], p1[1], r1, n) + circle_pts(p2[0], p2[1], r2, n)
    return convex_hull(pts)


def convex_hull(points):
    pts = sorted(set((round(x, 4), round(y, 4)) for x, y in points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_pts(cx, cy, size, n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32, cy - y * size / 32 - size * 0.05))
    return pts


def bezier(p0, p1, p2, p3=None, n=32):
    out = []
    for i in range(n + 1):
        t = i / n
        if p3 is None:
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
            y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        else:
            x = ((1 - t) ** 3 * p0[0] + 3 * (1 - t) ** 2 * t * p1[0] + 3 * (1 - t) * t * t * p2[0] + t ** 3 * p3[0])
            y = ((1 - t) ** 3 * p0[1] + 3 * (1 - t) ** 2 * t * p1[1] + 3 * (1 - t) * t * t * p2[1] + t ** 3 * p3[1])
        out.append((x, y))
    return out


def rotate_pts(pts, cx, cy, deg):
    ca, sa = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def translate_pts(pts, dx, dy):
    return [(x + dx, y + dy) for x, y in pts]


class Canvas:
    """RGBA picture drawn at self.ss times its size and reduced at the end."""

    def __init__(self, w, h, transform=None, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h = w, h
        self.ss = ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)
        self.draw = ImageDraw.Draw(self.img)
        # transform maps drawing units to target pixels (y down)
        self.tf = transform or (lambda x, y: (x, y))
        self.unit = 1.0  # how many target pixels one drawing unit is (for line widths)

    def _px(self, pts):
        out = []
        for x, y in pts:
            X, Y = self.tf(x, y)
            out.append((X * self.ss, Y * self.ss))
        return out

    def _w(self, width):
        return max(1, int(round(width * self.unit * self.ss)))

    # Shapes: `outline` is drawn outside the shape edge, `ow` units wide.
    def poly(self, pts, fill=None, outline=None, ow=0):
        p = self._px(pts)
        if outline is not None and ow > 0:
            self._stroke(p + [p[0], p[1]], outline, self._w(ow * 2))
        if fill is not None:
            self._fill(p, fill)

    def _opaque(self, color):
        return len(color) < 4 or color[3] == 255

    def _patch(self, p, pad):
        xs = [x for x, _ in p]
        ys = [y for _, y in p]
        x0, y0 = int(max(0, min(xs) - pad)), int(max(0, min(ys) - pad))
        x1, y1 = int(min(self.img.width, max(xs) + pad + 1)), int(min(self.img.height, max(ys) + pad + 1))
        return x0, y0, max(x0 + 1, x1), max(y0 + 1, y1)

    def _fill(self, p, color):
        """ImageDraw does not blend on RGBA pictures: translucent shapes go through a patch."""
        if self._opaque(color):
            self.draw.polygon(p, fill=color)
            return
        x0, y0, x1, y1 = self._patch(p, 2)
        patch = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        ImageDraw.Draw(patch).polygon([(x - x0, y - y0) for x, y in p], fill=color)
        self.img.alpha_composite(patch, (x0, y0))

    def _stroke(self, p, color, wpx, caps=False):
        if self._opaque(color):
            self.draw.line(p, fill=color, width=wpx, joint="curve")
            if caps:
                for (x, y) in (p[0], p[-1]):
                    self.draw.ellipse((x - wpx / 2, y - wpx / 2, x + wpx / 2, y + wpx / 2), fill=color)
            return
        x0, y0, x1, y1 = self._patch(p, wpx)
        patch = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        d = ImageDraw.Draw(patch)
        q = [(x - x0, y - y0) for x, y in p]
        d.line(q, fill=color, width=wpx, joint="curve")
        if caps:
            for (x, y) in (q[0], q[-1]):
                d.ellipse((x - wpx / 2, y - wpx / 2, x + wpx / 2, y + wpx / 2), fill=color)
        self.img.alpha_composite(patch, (x0, y0))

    def group(self, polys, fill, outline=None, ow=0):
        """Several shapes sharing one outer outline (the union's)."""
        if outline is not None and ow > 0:
            for pts in polys:
                p = self._px(pts)
                self.draw.line(p + [p[0], p[1]], fill=outline, width=self._w(ow * 2), joint="curve")
                self.draw.polygon(p, fill=outline)
        for pts in polys:
            self._fill(self._px(pts), fill)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, ow=0, rot=0.0):
        self.poly(ellipse_pts(cx, cy, rx, ry, rot), fill, outline, ow)

    def circle(self, cx, cy, r, fill=None, outline=None, ow=0):
        self.poly(circle_pts(cx, cy, r), fill, outline, ow)

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, ow=0):
        self.poly(rrect_pts(x0, y0, x1, y1, r), fill, outline, ow)

    def line(self, pts, color, width, caps=True):
        self._stroke(self._px(pts), color, self._w(width), caps)

    def shade(self, pts, color, dx=0.0, dy=0.0, scale=1.0):
        """Paint `color` on the part of the shape (pts) that its shifted copy does not cover:
        a cheap rim shadow or highlight that stays inside the shape."""
        mask = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(mask)
        d.polygon(self._px(pts), fill=255)
        cx = sum(x for x, _ in pts) / len(pts)
        cy = sum(y for _, y in pts) / len(pts)
        moved = [(cx + (x - cx) * scale + dx, cy + (y - cy) * scale + dy) for x, y in pts]
        d.polygon(self._px(moved), fill=0)
        layer = Image.new("RGBA", self.img.size, color)
        base_alpha = self.img.getchannel("A")
        from PIL import ImageChops
        mask = ImageChops.multiply(mask, base_alpha)
        self.img.paste(layer, (0, 0), mask)

    def text(self, x, y, s, size, fill, kind="comic", anchor="mm", stroke=0, stroke_fill=None,
             lang="zh", direction=None):
        X, Y = self.tf(x, y)
        f = font(kind, int(size * self.unit * self.ss), lang)
        kw = {}
        if direction:
            kw["direction"] = direction
        if lang and kind in ("arabic", "arabic_round", "devanagari", "cjk"):
            kw["language"] = {"zh": "zh", "ja": "ja", "ko": "ko", "ar": "ar", "hi": "hi"}.get(lang, lang)
        self.draw.text((X * self.ss, Y * self.ss), s, font=f, fill=fill, anchor=anchor,
                       stroke_width=int(stroke * self.unit * self.ss), stroke_fill=stroke_fill, **kw)

    def text_size(self, s, size, kind="comic", lang="zh"):
        f = font(kind, int(size * self.ss), lang)
        b = self.draw.textbbox((0, 0), s, font=f, anchor="lt")
        return (b[2] - b[0]) / self.ss, (b[3] - b[1]) / self.ss

    def paste(self, other, x, y):
        """Paste another Canvas (same self.ss) with its top-left at target pixel (x, y)."""
        self.img.alpha_composite(other.img, (int(round(x * self.ss)), int(round(y * self.ss))))

    def blur_shadow(self, pts, color, radius):
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(layer).polygon(self._px(pts), fill=color)
        layer = layer.filter(ImageFilter.GaussianBlur(radius * self.ss))
        self.img.alpha_composite(layer)

    def sticker(self, img, cx, cy, w=None, h=None, rot=0.0):
        """Place a finished picture centred at (cx, cy) (canvas units), w or h in target pixels."""
        if w is None and h is None:
            w, h = img.width, img.height
        elif w is None:
            w = img.width * h / img.height
        elif h is None:
            h = img.height * w / img.width
        big = img.convert("RGBa").resize((max(1, int(w * self.ss)), max(1, int(h * self.ss))), Image.LANCZOS)
        if rot:
            big = big.rotate(-rot, resample=Image.BICUBIC, expand=True)
        big = big.convert("RGBA")
        X, Y = self.tf(cx, cy)
        self.img.alpha_composite(big, (int(round(X * self.ss - big.width / 2)), int(round(Y * self.ss - big.height / 2))))

    def vgrad(self, x0, y0, x1, y1, top, bottom):
        """Vertical gradient over a target-pixel rectangle (ignores the transform)."""
        h = max(1, int((y1 - y0) * self.ss))
        col = Image.new("RGBA", (1, h))
        for i in range(h):
            col.putpixel((0, i), mix(top, bottom, i / max(1, h - 1)))
        band = col.resize((max(1, int((x1 - x0) * self.ss)), h))
        self.img.alpha_composite(band, (int(x0 * self.ss), int(y0 * self.ss)))

    def layer(self):
        return Canvas(self.w, self.h, self.tf, ss=self.ss)

    def clipped(self, layer, polys):
        """Composite another layer of this canvas only inside polys."""
        from PIL import ImageChops
        mask = Image.new("L", self.img.size, 0)
        d = ImageDraw.Draw(mask)
        for p in polys:
            d.polygon(self._px(p), fill=255)
        layer.img.putalpha(ImageChops.multiply(layer.img.getchannel("A"), mask))
        self.img.alpha_composite(layer.img)

    def image(self):
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS).convert("RGBA")
        return small


def mirrored(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def y_up(h, ox=0.0, oy=0.0):
    """Transform for drawing in a y-up frame whose (ox, oy) is the picture's lower-left corner."""
    return lambda x, y: (x - ox, h - (y - oy))
