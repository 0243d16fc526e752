"""Fruits: one painter per fruit, drawn inside a box of radius r around (cx, cy)."""
import math

import vec
from vec import INK


def apple(c, cx, cy, r, color=(236, 72, 78, 255)):
    body = [vec.circle_pts(cx - r * 0.36, cy + r * 0.08, r * 0.62), vec.circle_pts(cx + r * 0.36, cy + r * 0.08, r * 0.62),
            vec.ellipse_pts(cx, cy + r * 0.3, r * 0.7, r * 0.6)]
    c.line([(cx, cy - r * 0.42), (cx + r * 0.08, cy - r * 0.8)], (120, 78, 50, 255), r * 0.1)
    c.group(body, color, INK, max(1.5, r * 0.05))
    leaf = vec.ellipse_pts(cx + r * 0.32, cy - r * 0.72, r * 0.28, r * 0.13, rot=-30)
    c.poly(leaf, vec.LEAF, INK, max(1, r * 0.035))
    c.ellipse(cx - r * 0.36, cy - r * 0.12, r * 0.14, r * 0.24, fill=(255, 255, 255, 150), rot=20)


def banana(c, cx, cy, r):
    # a crescent between two offset circles
    o = (cx + r * 0.55, cy - r * 0.95)
    i = (cx + r * 0.8, cy - r * 1.25)
    outer = vec.arc_pts(o[0], o[1], r * 1.55, r * 1.55, 172, 92, 48)
    inner = vec.arc_pts(i[0], i[1], r * 1.62, r * 1.62, 98, 163, 48)
    shape = outer + inner
    c.poly(shape, (255, 222, 90, 255), INK, max(1.5, r * 0.05))
    mid = vec.arc_pts((o[0] + i[0]) / 2, (o[1] + i[1]) / 2, r * 1.56, r * 1.56, 160, 102, 30)
    c.line(mid, (236, 186, 60, 255), r * 0.05)
    tip = outer[-1]
    stalk = outer[0]
    c.poly(vec.rrect_pts(stalk[0] - r * 0.12, stalk[1] - r * 0.28, stalk[0] + r * 0.14, stalk[1] + r * 0.02, r * 0.05),
           (130, 100, 60, 255), INK, 1.5)
    c.circle(tip[0] + r * 0.02, tip[1] - r * 0.04, r * 0.07, (110, 80, 50, 255))


def grapes(c, cx, cy, r, color=(164, 102, 206, 255)):
    balls = []
    rows = [(3, -0.35), (3, 0.05), (2, 0.42), (1, 0.76)]
    br = r * 0.24
    for n, dy in rows:
        for i in range(n):
            x = cx + (i - (n - 1) / 2) * br * 1.75
            balls.append((x, cy + dy * r))
    c.line([(cx, cy - r * 0.6), (cx + r * 0.05, cy - r * 0.9)], (120, 90, 60, 255), r * 0.09)
    c.group([vec.circle_pts(x, y, br) for x, y in balls], color, INK, max(1.5, r * 0.045))
    for x, y in balls:
        c.circle(x, y, br, color, INK, max(1, r * 0.025))
        c.circle(x - br * 0.35, y - br * 0.35, br * 0.25, (255, 255, 255, 140))
    c.poly(vec.ellipse_pts(cx - r * 0.3, cy - r * 0.78, r * 0.3, r * 0.14, rot=15), vec.LEAF, INK, max(1, r * 0.035))


def strawberry(c, cx, cy, r):
    body = vec.heart_pts(cx, cy + r * 0.12, r * 1.7)
    body = [(x, y) for x, y in body]
    c.poly(body, (240, 70, 90, 255), INK, max(1.5, r * 0.05))
    for i in range(10):
        a = i * 2.4
        rr = r * 0.45 * ((i % 5) + 1) / 5
        x = cx + math.cos(a) * rr
        y = cy + r * 0.2 + math.sin(a) * rr * 0.8
        c.ellipse(x, y, r * 0.04, r * 0.06, fill=(255, 230, 120, 255))
    leaves = [vec.ellipse_pts(cx + math.cos(math.radians(a)) * r * 0.25, cy - r * 0.52 + math.sin(math.radians(a)) * r * 0.1,
                              r * 0.24, r * 0.1, rot=a) for a in (200, 240, 300, 340)]
    c.group(leaves, vec.LEAF, INK, max(1, r * 0.035))
    c.line([(cx, cy - r * 0.58), (cx + r * 0.05, cy - r * 0.85)], vec.GREEN_DARK, r * 0.08)


def watermelon(c, cx, cy, r):
    # a half-moon slice, flat side up
    rind = vec.arc_pts(cx, cy - r * 0.3, r * 0.95, r * 0.95, 0, 180, 60)
    c.poly(rind, (90, 176, 80, 255), INK, max(1.5, r * 0.05))
    c.poly(vec.arc_pts(cx, cy - r * 0.3, r * 0.84, r * 0.84, 0, 180, 60), (240, 250, 220, 255))
    c.poly(vec.arc_pts(cx, cy - r * 0.3, r * 0.77, r * 0.77, 0, 180, 60), (250, 90, 100, 255))
    for i, (a, d) in enumerate(((35, 0.5), (70, 0.35), (110, 0.4), (145, 0.55), (90, 0.62), (55, 0.68), (125, 0.66))):
        x = cx + math.cos(math.radians(a)) * r * d
        y = cy - r * 0.3 + math.sin(math.radians(a)) * r * d
        c.ellipse(x, y, r * 0.04, r * 0.07, fill=(60, 40, 50, 255), rot=a - 90)


def pear(c, cx, cy, r):
    body = [vec.circle_pts(cx, cy + r * 0.32, r * 0.6), vec.circle_pts(cx, cy - r * 0.22, r * 0.36)]
    body = [vec.convex_hull(body[0] + body[1])]
    c.line([(cx, cy - r * 0.55), (cx + r * 0.12, cy - r * 0.88)], (120, 78, 50, 255), r * 0.09)
    c.group(body, (196, 224, 90, 255), INK, max(1.5, r * 0.05))
    c.poly(vec.ellipse_pts(cx - r * 0.26, cy - r * 0.74, r * 0.24, r * 0.11, rot=20), vec.LEAF, INK, max(1, r * 0.035))
    c.ellipse(cx - r * 0.25, cy + r * 0.15, r * 0.12, r * 0.22, fill=(255, 255, 255, 140), rot=10)


def cherries(c, cx, cy, r):
    a, b = (cx - r * 0.42, cy + r * 0.45), (cx + r * 0.42, cy + r * 0.38)
    top = (cx + r * 0.08, cy - r * 0.8)
    c.line(vec.bezier(a, (cx - r * 0.35, cy - r * 0.2), top), (110, 140, 60, 255), r * 0.07)
    c.line(vec.bezier(b, (cx + r * 0.4, cy - r * 0.2), top), (110, 140, 60, 255), r * 0.07)
    c.group([vec.circle_pts(a[0], a[1], r * 0.4), vec.circle_pts(b[0], b[1], r * 0.4)], (214, 30, 60, 255), INK, max(1.5, r * 0.05))
    c.circle(a[0], a[1], r * 0.4, (214, 30, 60, 255), INK, max(1, r * 0.03))
    for x, y in (a, b):
        c.circle(x - r * 0.13, y - r * 0.13, r * 0.1, (255, 255, 255, 160))
    c.poly(vec.ellipse_pts(top[0] + r * 0.25, top[1] + r * 0.05, r * 0.26, r * 0.12, rot=-15), vec.LEAF, INK, max(1, r * 0.035))


def pineapple(c, cx, cy, r):
    crown = [vec.ellipse_pts(cx + dx * r, cy - r * 0.55, r * 0.12, r * 0.36, rot=dx * 80) for dx in (-0.22, 0, 0.22)]
    c.group(crown, (80, 170, 80, 255), INK, max(1, r * 0.04))
    body = vec.ellipse_pts(cx, cy + r * 0.28, r * 0.5, r * 0.62)
    c.poly(body, (250, 190, 60, 255), INK, max(1.5, r * 0.05))
    hatch = c.layer()
    for k in range(-4, 5):
        for sgn in (1, -1):
            hatch.line([(cx + k * r * 0.2 - sgn * r * 0.5, cy - r * 0.35), (cx + k * r * 0.2 + sgn * r * 0.5, cy + r * 0.95)],
                       (214, 140, 40, 230), max(1, r * 0.03), caps=False)
    c.clipped(hatch, [body])
    c.group(crown, (80, 170, 80, 255), INK, max(1, r * 0.04))


def lemon(c, cx, cy, r):
    body = vec.ellipse_pts(cx, cy + r * 0.05, r * 0.78, r * 0.55, rot=-18)
    tip1 = vec.ellipse_pts(cx + r * 0.72, cy - r * 0.18, r * 0.14, r * 0.1, rot=-18)
    tip2 = vec.ellipse_pts(cx - r * 0.72, cy + r * 0.28, r * 0.14, r * 0.1, rot=-18)
    c.group([body, tip1, tip2], (255, 232, 80, 255), INK, max(1.5, r * 0.05))
    c.ellipse(cx - r * 0.25, cy - r * 0.12, r * 0.22, r * 0.1, fill=(255, 255, 255, 150), rot=-18)


def orange(c, cx, cy, r):
    c.circle(cx, cy + r * 0.1, r * 0.72, (255, 158, 50, 255), INK, max(1.5, r * 0.05))
    for i in range(14):
        a = i * 2.1
        rr = r * 0.5 * ((i % 4) + 1) / 4
        c.circle(cx + math.cos(a) * rr, cy + r * 0.1 + math.sin(a) * rr, r * 0.025, (230, 130, 40, 255))
    c.circle(cx, cy - r * 0.58, r * 0.06, (120, 90, 50, 255))
    c.poly(vec.ellipse_pts(cx + r * 0.2, cy - r * 0.68, r * 0.24, r * 0.11, rot=-20), vec.LEAF, INK, max(1, r * 0.035))
    c.ellipse(cx - r * 0.3, cy - r * 0.12, r * 0.12, r * 0.2, fill=(255, 255, 255, 140), rot=30)


# The puzzle's ten fruits, numbered as the game numbers them.
TEN = [("apple", apple), ("banana", banana), ("grapes", grapes), ("strawberry", strawberry),
       ("watermelon slice", watermelon), ("pear", pear), ("cherries", cherries), ("pineapple", pineapple),
       ("lemon", lemon), ("orange", orange)]
BY_NAME = dict(TEN)
