"""The panda's part pictures, drawn in the panda's own frames so the parts line up.

Every part is drawn in body-frame units (y up, origin at the body frame's lower
left) and mapped into its own picture by the part's position, anchor and rest
rotation; the same numbers place the parts in the game, so the assembled panda
is the drawing.
"""
import math

from PIL import Image

import vec
from vec import Canvas, INK, PANDA_BLACK, PANDA_WHITE
from registry import add_image

# ---------------------------------------------------------------- layouts

SEATED_HEAD = (2.684677, 195.0)
SEATED_HANDS = (((95.54454, 229.34192), (1, 1)), ((204, 224.34192), (0.7, 1)))  # position, anchor      # head frame's lower-left in the body frame
SEATED_TORSO = (2.684677, 4.529343)  # torso frame's lower-left in the body frame

# name: (image, parent, pos-in-parent, anchor, z, rotation, mirrored)
SEATED = [
    ("torsoSprite", "sitting_body.png", "torso", (131.5036, 149.95062), (0.5, 0.5), 0, 0, False),
    ("faceSprite", "face.png", "head", (131.5036, 68.63571), (0.5, 0.5), 0, 0, False),
    ("lipsSprite", "lips_5.png", "head", (131.5036, 30), (0.5, 0.5), 0, 0, False),
    ("leftEar", "ear_L.png", "head", (60.842957, 113.526825), (0.5, 0.5), -1, 0, False),
    ("rightEar", "ear_R.png", "head", (198.431, 113.526825), (0.5, 0.5), -1, 0, False),
    ("leftEyeball", "eyeball_L.png", "head", (85, 68), (0.5, 0.5), 2, 0, False),
    ("rightEyeball", "eyeball_R.png", "head", (175, 68), (0.5, 0.5), 2, 0, False),
    ("leftEyeShut", "eye_2_L.png", "head", (85, 68), (0.5, 0.5), 0, 0, False),
    ("rightEyeShut", "eye_2_R.png", "head", (175, 68), (0.5, 0.5), 0, 0, False),
    ("leftEyeBack", "eyeback_L.png", "head", (85, 68), (0.5, 0.5), 0, 0, False),
    ("rightEyeBack", "eyeback_R.png", "head", (175, 68), (0.5, 0.5), 0, 0, False),
    ("leftEyelid", "eye_ani_1_L.png", "head", (85, 68), (0.5, 0.5), 3, 0, False),
    ("rightEyelid", "eye_ani_1_L.png", "head", (175, 68), (0.5, 0.5), 3, 0, True),
    ("leftHand", "sitting_left_hand.png", "body", (95.54454, 229.34192), (1, 1), 3, -20, False),
    ("rightHand", "sitting_right_hand.png", "body", (204, 224.34192), (0.7, 1), 3, 0, False),
    ("leftLeg", "sitting_left_leg.png", "body", (65.55298, 70.53589), (0.7, 0.2), 3, 0, False),
    ("rightLeg", "sitting_right_leg.png", "body", (210.33432, 70.71065), (0.3, 0.2), 3, 0, False),
    ("leftUpperLeg", "sitting_left_leg_part_2.png", "body", (90.54623, 111.80371), (0.65, 0.9), 2, 0, False),
    ("rightUpperLeg", "sitting_right_leg_part_2.png", "body", (185.36008, 111.80371), (0.4, 0.9), 2, 0, False),
]
# Frames in the body frame: torso frame z 0 first, head frame z 5 second.
SEATED_FRAMES = {"torso": (SEATED_TORSO, 0), "head": (SEATED_HEAD, 5)}
SEATED_SEQ = ["torso", "head"] + [p[0] for p in SEATED if p[2] == "body"]

# The standing panda of the whole-body tricks.  Positions not fixed by the game's
# layout (torso, mouth, ears) are ours; the lead's scene uses the same numbers.
STANDING_HEAD = (259.0, 193.0)
STANDING_TORSO = (42.684677, 154.529343)
STANDING_TORSO_POS = (412.3, 67.5)     # in the torso frame: body frame (455, 222)
STANDING_FACE = (194.728577, 158.635712)
STANDING_MOUTH = (197.0, 120.0)
STANDING_EARS = ((124.0, 203.5), (261.6, 203.5))
STANDING = [
    ("leftStandLeg", "standing_left_leg_2.png", "body", (505, 179), (0.5, 0.5), 0, 0, False),
    ("rightStandLeg", "standing_right_leg_2.png", "body", (409, 182), (0.5, 0.5), 0, 0, False),
    ("torsoSprite", "standing_body.png", "torso", STANDING_TORSO_POS, (0.5, 0.5), 0, 0, False),
    ("leftHand", "standing_left_hand.png", "body", (411, 305), (0.9, 0.9), 3, 0, False),
    ("rightHand", "standing_right_hand.png", "body", (490, 312), (0, 1), 3, 0, False),
    ("face", "face.png", "head", STANDING_FACE, (0.5, 0.5), 0, 0, False),
    ("mouth", "lips_1.png", "head", STANDING_MOUTH, (0.5, 0.5), 0, 0, False),
    ("leftEar", "ear_L.png", "head", STANDING_EARS[0], (0.5, 0.5), -1, 0, False),
    ("rightEar", "ear_R.png", "head", STANDING_EARS[1], (0.5, 0.5), -1, 0, False),
    ("leftEyeBack", "eyeback_L.png", "head", (157, 153), (0.5, 0.5), 0, 0, False),
    ("leftEyeball", "eyeball_L.png", "head", (157, 153), (0.5, 0.5), 2, 0, False),
    ("rightEyeBack", "eyeback_R.png", "head", (237, 153), (0.5, 0.5), 0, 0, False),
    ("rightEyeball", "eyeball_R.png", "head", (237, 153), (0.5, 0.5), 2, 0, False),
]
STANDING_SITTING_LEGS = [
    ("leftSitLeg", "sitting_left_leg.png", "body", (379, 172), (0.7, 0.2), 3, 0, False),
    ("rightSitLeg", "sitting_right_leg.png", "body", (535, 171), (0.3, 0.2), 3, 0, False),
    ("leftSitUpper", "sitting_left_leg_part_2.png", "body", (407, 219), (0.65, 0.9), 2, 0, False),
    ("rightSitUpper", "sitting_right_leg_part_2.png", "body", (509, 218), (0.4, 0.9), 2, 0, False),
]
STANDING_FRAMES = {"torso": (STANDING_TORSO, 0), "head": (STANDING_HEAD, 5)}
STANDING_SEQ = ["leftStandLeg", "rightStandLeg", "leftSitLeg", "rightSitLeg", "leftSitUpper",
                "rightSitUpper", "torso", "leftHand", "rightHand", "head"]

# ---------------------------------------------------------------- shared shape numbers (head frame)

FACE_C = (131.5036, 68.63571)
LIPS_C = (131.5036, 30.0)   # where the mouth sprite is placed (its picture's centre)
# The home screen eats fruit at (520, 276): with the panda at (536, 150) scaled 1.4 that is
# (132.2, 4.7) in the head frame, 25 below the mouth sprite's centre.
MOUTH_Y = 5.0
NOSE_Y = 30.0
CHIN_Y = 38.0               # centre of the lower face; its rim is 66 below
EYE_L = (85.0, 68.0)
EYE_R = (175.0, 68.0)
EYE_WHITE_R = 18.0
PUPIL_R = 11.0
SIZES = {
    "face.png": (228, 202),
    "ear_L.png": (84, 84), "ear_R.png": (84, 84),
    "eye": (86, 94),
    "eyeball": (28, 28),
    "lips": (96, 100),
    "sitting_body.png": (230, 302),
    "sitting_left_hand.png": (104, 108),
    "sitting_right_hand.png": (136, 122),
    "sitting_left_leg.png": (110, 110),
    "sitting_right_leg.png": (110, 110),
    "sitting_left_leg_part_2.png": (110, 110),
    "sitting_right_leg_part_2.png": (110, 110),
    "standing_body.png": (170, 200),
    "standing_left_leg_2.png": (84, 152),
    "standing_right_leg_2.png": (84, 152),
    "standing_left_hand.png": (148, 132),
    "standing_right_hand.png": (148, 132),
}
PATCH_SHADE = (84, 78, 94, 255)
PAD = (120, 100, 118, 255)
LID_EDGE = (110, 102, 120, 255)
CLOSED_LINE = (226, 222, 236, 255)
CHEEK = (255, 170, 190, 150)


def part_transform(pos, anchor, size, rot=0.0, mirror=False):
    """Map frame units (y up) to the part picture's pixels (y down)."""
    w, h = size
    px, py = pos
    r = math.radians(rot)
    c, s = math.cos(r), math.sin(r)

    def tf(x, y):
        dx, dy = x - px, y - py
        lx = dx * c - dy * s
        ly = dx * s + dy * c
        u = lx + anchor[0] * w
        v = h - (ly + anchor[1] * h)
        if mirror:
            u = w - u
        return (u, v)
    return tf


def centred(pos, size):
    return part_transform(pos, (0.5, 0.5), size)


# ---------------------------------------------------------------- head parts

def draw_face(c):
    fx, fy = FACE_C
    # a full lower face (cheeks and chin) so the mouth sits low, where the home screen feeds it
    shapes = [vec.ellipse_pts(fx, fy, 106, 83), vec.ellipse_pts(fx, CHIN_Y, 110, 66)]
    c.group(shapes, PANDA_WHITE, INK, 3.5)
    # soft shading along the lower rim keeps the head round
    c.shade(shapes[1], (236, 232, 236, 255), dy=6, scale=0.97)
    for cx in (fx - 82, fx + 82):
        c.ellipse(cx, MOUTH_Y + 14, 15, 9, fill=CHEEK)
    nose = vec.ellipse_pts(fx, NOSE_Y, 14, 9)
    c.poly(nose, PANDA_BLACK, INK, 1.5)
    c.ellipse(fx - 4, NOSE_Y + 3, 4.5, 2.5, fill=(150, 142, 160, 255))
    # the line from the nose down to where every mouth frame begins
    c.line([(fx, NOSE_Y - 8), (fx, MOUTH_Y + 10)], INK, 3)


def draw_ear(c, cx, cy, outward):
    c.circle(cx, cy, 38, PANDA_BLACK, INK, 3)
    c.circle(cx + outward * 9, cy + 10, 19, PATCH_SHADE)


def eye_patch(c, ex, ey, side):
    """side = -1 for the left eye (patch leans out to the left), +1 for the right."""
    pts = vec.ellipse_pts(ex + side * 5, ey - 6, 30, 38, rot=side * 28)
    c.poly(pts, PANDA_BLACK, INK, 2)
    return pts


def draw_eyeback(c, ex, ey, side):
    eye_patch(c, ex, ey, side)
    c.circle(ex, ey, EYE_WHITE_R, PANDA_WHITE, (40, 34, 48, 255), 1.5)
    c.ellipse(ex, ey + 10, 12, 5, fill=(228, 228, 240, 255))


def draw_eye_shut(c, ex, ey, side):
    """Happy closed eye: an upward arc on the patch (shown when the eye-back is scaled away)."""
    eye_patch(c, ex, ey, side)
    c.line(vec.arc_pts(ex, ey - 6, 14, 12, 20, 160, 24), CLOSED_LINE, 4)


def draw_eye_sleep(c, ex, ey, side):
    """Sleeping eye: a drooping lid line with lashes."""
    eye_patch(c, ex, ey, side)
    c.line(vec.arc_pts(ex, ey + 4, 15, 10, 200, 340, 24), CLOSED_LINE, 4)
    for a in (215, 250, 290, 325):
        x0 = ex + 15 * math.cos(math.radians(a))
        y0 = ey + 4 + 10 * math.sin(math.radians(a))
        c.line([(x0, y0), (x0 + 4 * math.cos(math.radians(a)), y0 + 6 * math.sin(math.radians(a)))], CLOSED_LINE, 2.5)


def cap_pts(cx, cy, r, cut):
    """The part of a circle above the line y = cut (y up)."""
    if cut <= cy - r:
        return vec.circle_pts(cx, cy, r)
    t = math.degrees(math.asin(max(-1.0, min(1.0, (cut - cy) / r))))
    return vec.arc_pts(cx, cy, r, r, t, 180 - t, 48)


def draw_eyelid(c, ex, ey, frame):
    r = EYE_WHITE_R + 1.5
    if frame == 1:
        cut = ey + 11
    elif frame == 2:
        cut = ey - 2
    else:
        cut = ey - r - 1
    lid = cap_pts(ex, ey, r, cut)
    c.poly(lid, PANDA_BLACK)
    if frame < 3:
        half = math.sqrt(max(0.0, r * r - (cut - ey) ** 2))
        c.line([(ex - half, cut), (ex + half, cut)], LID_EDGE, 2.5)
    else:
        c.line(vec.arc_pts(ex, ey + 2, 14, 9, 200, 340, 24), CLOSED_LINE, 4)


def draw_eyeball(c, ex, ey):
    c.circle(ex, ey, PUPIL_R, (34, 28, 44, 255))
    c.circle(ex - 4, ey + 4, 4, (255, 255, 255, 255))
    c.circle(ex + 4, ey - 4, 1.8, (255, 255, 255, 220))


def draw_lips(c, frame):
    """Every frame hangs from the end of the nose line (MOUTH_Y + 10) and opens downwards."""
    x, m = LIPS_C[0], MOUTH_Y
    ink = INK
    if frame in (1, 6):
        c.line(vec.bezier((x, m + 9), (x - 6, m - 3), (x - 20, m + 1)), ink, 3.5)
        c.line(vec.bezier((x, m + 9), (x + 6, m - 3), (x + 20, m + 1)), ink, 3.5)
        if frame == 6:
            tip = vec.arc_pts(x + 9, m + 1, 8, 9, 180, 360, 24)
            c.poly(tip, vec.TONGUE, ink, 2)
            c.line([(x + 9, m), (x + 9, m - 5)], vec.PINK_DARK, 1.5)
        return
    if frame == 2:
        c.ellipse(x, m, 9, 10, fill=vec.MOUTH, outline=ink, ow=2.5)
        c.ellipse(x, m - 5, 5, 3.5, fill=vec.TONGUE)
        return
    if frame == 3:
        top = vec.bezier((x - 17, m + 8), (x, m + 4), (x + 17, m + 8))
        bottom = vec.bezier((x + 17, m + 8), (x, m - 17), (x - 17, m + 8))
        c.poly(top + bottom, vec.MOUTH, ink, 2.5)
        c.ellipse(x, m - 6, 8, 4, fill=vec.TONGUE)
        return
    if frame in (4, 5):
        top = vec.bezier((x - 24, m + 10), (x, m + 4), (x + 24, m + 10))
        bottom = vec.bezier((x + 24, m + 10), (x + 20, m - 21), (x - 20, m - 21), (x - 24, m + 10))
        c.poly(top + bottom, vec.MOUTH, ink, 2.5)
        if frame == 4:
            c.ellipse(x, m - 9, 13, 5.5, fill=vec.TONGUE)
        else:
            tongue = vec.capsule_pts((x, m - 6), 11, (x, m - 12), 10)
            c.poly(tongue, vec.TONGUE, ink, 2.5)
            c.line([(x, m - 5), (x, m - 15)], vec.PINK_DARK, 2)
        return
    raise ValueError(frame)


# ---------------------------------------------------------------- body parts (body frame)

def draw_seated_torso(c):
    cx = 134.188
    belly = vec.ellipse_pts(cx, 108, 110, 100)
    chest = vec.ellipse_pts(cx, 210, 96, 88)
    c.group([belly, chest], PANDA_WHITE, INK, 4)
    # the black vest over the shoulders, clipped to the body
    vest = Canvas(c.w, c.h, c.tf)
    vest.group([vec.ellipse_pts(cx, 246, 130, 88)], PANDA_BLACK)
    clip_into(c, vest, [belly, chest], inset=0)
    c.ellipse(cx, 92, 66, 58, fill=(255, 250, 240, 255))
    c.shade(belly, (232, 228, 234, 255), dy=8, scale=0.98)


def clip_into(c, layer, polys, inset=0):
    """Composite layer onto c only inside polys (already drawn on c)."""
    from PIL import ImageDraw, ImageChops
    mask = Image.new("L", c.img.size, 0)
    d = ImageDraw.Draw(mask)
    for p in polys:
        d.polygon(c._px(p), fill=255)
    a = ImageChops.multiply(layer.img.getchannel("A"), mask)
    layer.img.putalpha(a)
    c.img.alpha_composite(layer.img)


# The seated arms, in the body frame at rest: shoulders under the chin, paws on the sides of the
# belly. The hand swing turns them 15 degrees inwards (30 when it runs twice), so at rest they
# lean outwards; swung in they hang straight and the paws still stay apart.
ARM_SHOULDERS = ((84.0, 196.0), (184.4, 196.0))
ARM_PAWS = ((60.0, 152.0), (208.4, 152.0))


def draw_seated_arm(c, side):
    """side 0 = left, 1 = right; drawn in body-frame units (the canvas maps the rest pose)."""
    shoulder, paw = ARM_SHOULDERS[side], ARM_PAWS[side]
    arm = vec.capsule_pts(shoulder, 29, paw, 31)
    c.poly(arm, PANDA_BLACK, INK, 3)
    outward = -1 if side == 0 else 1
    c.shade(arm, (80, 74, 90, 255), dx=-outward * 4, dy=0, scale=0.96)
    c.ellipse(paw[0] - outward * 3, paw[1] - 13, 14, 9, fill=PAD)


def draw_foot(c, cx, cy, side):
    """A seated panda's foot, sole to the viewer; side -1 = left."""
    sole = vec.ellipse_pts(cx, cy, 38, 42, rot=side * -12)
    c.poly(sole, PANDA_BLACK, INK, 3)
    c.ellipse(cx, cy - 8, 19, 16, fill=PAD)
    for dx, dy in ((-17, 15), (0, 22), (17, 15)):
        c.circle(cx + dx + side * 2, cy + dy, 7, PAD)


def draw_thigh(c, cx, cy):
    c.ellipse(cx, cy, 48, 44, fill=PANDA_BLACK, outline=INK, ow=3)


def draw_standing_torso(c):
    cx, cy = 455.0, 222.0
    body = vec.ellipse_pts(cx, cy - 6, 78, 92)
    c.poly(body, PANDA_WHITE, INK, 4)
    vest = Canvas(c.w, c.h, c.tf)
    vest.poly(vec.ellipse_pts(cx, cy + 86, 110, 70), PANDA_BLACK)
    clip_into(c, vest, [body])
    c.ellipse(cx, cy - 30, 46, 44, fill=(255, 250, 240, 255))
    c.shade(body, (232, 228, 234, 255), dy=8, scale=0.98)


def draw_standing_leg(c, cx, cy, side):
    leg = vec.capsule_pts((cx, cy + 30), 29, (cx + side * 4, cy - 38), 32)
    c.poly(leg, PANDA_BLACK, INK, 3)
    c.shade(leg, (80, 74, 90, 255), dx=side * 4, scale=0.96)
    c.ellipse(cx + side * 4, cy - 54, 18, 9, fill=PAD)


def draw_standing_hand(c, side):
    """A standing arm bent at the elbow: the upper arm runs out along the picture's top edge from
    the shoulder (the anchor), the forearm hangs from the elbow 35 degrees outward.

    Standing, the shoulder and the upper arm are under the head, and the forearm hangs beside the
    belly; the play area's swings (30 and 40 degrees in) hang it about straight. Dancing, the hands are
    drawn over the head, turned 100 to 130 degrees from the cheeks: the upper arms then drop from
    the cheeks and the forearms meet under the chin, so the eyes, nose and mouth stay in sight (an
    arm drawn straight from the shoulder would lie across the mouth)."""
    w, h = SIZES["standing_left_hand.png"]
    ax, ay = (0.0, 0.0) if side > 0 else (0.9 * w, 0.1 * h)   # the anchor, in pixels

    def at(dx, dy):
        return (ax + side * dx, ay + dy)
    shoulder, elbow, paw = at(14, 14), at(58, 20), at(108, 92)
    upper = vec.capsule_pts(shoulder, 12, elbow, 15)
    fore = vec.capsule_pts(elbow, 15, paw, 17)
    c.group([upper, fore], PANDA_BLACK, INK, 3)
    c.shade(fore, (80, 74, 90, 255), dx=side * 4, scale=0.96)
    c.ellipse(paw[0] + side * 2, paw[1] + 6, 12, 8, fill=PAD)


# ---------------------------------------------------------------- registration

def _reg(name, size, note, make_canvas, draw):
    """make_canvas() -> Canvas of `size`; draw(canvas)."""
    def paint():
        c = make_canvas()
        draw(c)
        return c.image()
    add_image(name, size[0], size[1], note, paint)


def _head(pos, size):
    return lambda: Canvas(size[0], size[1], centred(pos, size))


def _body(pos, anchor, size, rot=0):
    return lambda: Canvas(size[0], size[1], part_transform(pos, anchor, size, rot))


def _plain(size):
    return lambda: Canvas(size[0], size[1])


def register():
    _reg("face.png", SIZES["face.png"], "panda face: white round head with nose and pink cheeks (eyes, mouth, ears are separate)",
         _head(FACE_C, SIZES["face.png"]), draw_face)
    for name, pos, outward in (("ear_L.png", (60.842957, 113.526825), -1), ("ear_R.png", (198.431, 113.526825), 1)):
        _reg(name, (84, 84), "panda ear, black, peeks out behind the head (%s)" % ("left" if outward < 0 else "right"),
             _head(pos, (84, 84)), lambda c, p=pos, o=outward: draw_ear(c, p[0], p[1], o))
    es = SIZES["eye"]
    for tag, (ex, ey), side in (("L", EYE_L, -1), ("R", EYE_R, 1)):
        sname = "left" if tag == "L" else "right"
        mk = _head((ex, ey), es)
        _reg("eyeback_%s.png" % tag, es, "%s eye open: black patch with the eye white (pupil separate)" % sname,
             mk, lambda c, ex=ex, ey=ey, s=side: draw_eyeback(c, ex, ey, s))
        _reg("eye_2_%s.png" % tag, es, "%s eye shut (happy arc); shows when eye-back and pupil shrink away" % sname,
             mk, lambda c, ex=ex, ey=ey, s=side: draw_eye_shut(c, ex, ey, s))
        _reg("eye1_%s.png" % tag, es, "%s eye asleep: drooping lid with lashes (swapped onto the eye-back)" % sname,
             mk, lambda c, ex=ex, ey=ey, s=side: draw_eye_sleep(c, ex, ey, s))
        _reg("eyeball_%s.png" % tag, (28, 28), "%s pupil with highlight" % sname,
             _head((ex, ey), (28, 28)), lambda c, ex=ex, ey=ey: draw_eyeball(c, ex, ey))
    for f, what in ((1, "open (thin upper lid)"), (2, "half closed"), (3, "closed")):
        _reg("eye_ani_%d_L.png" % f, es, "blink frame %d: eyelid %s; the right eye shows it mirrored" % (f, what),
             _head(EYE_L, es), lambda c, f=f: draw_eyelid(c, EYE_L[0], EYE_L[1], f))
    lips_notes = {1: "closed smile", 2: "small round 'oh' (hurt, surprised)", 3: "half-open smile",
                  4: "wide open happy smile (normal pose)", 5: "open mouth with the tongue out",
                  6: "cheeky closed smile with a tongue tip"}
    for f in range(1, 7):
        _reg("lips_%d.png" % f, SIZES["lips"], "mouth frame %d: %s" % (f, lips_notes[f]),
             _head(LIPS_C, SIZES["lips"]), lambda c, f=f: draw_lips(c, f))

    tpos = (SEATED_TORSO[0] + 131.5036, SEATED_TORSO[1] + 149.95062)
    _reg("sitting_body.png", SIZES["sitting_body.png"], "seated panda torso: white belly, black shoulders",
         _body(tpos, (0.5, 0.5), SIZES["sitting_body.png"]), draw_seated_torso)
    _reg("sitting_left_hand.png", SIZES["sitting_left_hand.png"],
         "seated panda's left arm, hangs from its top-right corner (shown turned -20 degrees, leaning out)",
         _body(SEATED_HANDS[0][0], SEATED_HANDS[0][1], SIZES["sitting_left_hand.png"], -20), lambda c: draw_seated_arm(c, 0))
    _reg("sitting_right_hand.png", SIZES["sitting_right_hand.png"], "seated panda's right arm, hangs from 70% along its top",
         _body(SEATED_HANDS[1][0], SEATED_HANDS[1][1], SIZES["sitting_right_hand.png"]), lambda c: draw_seated_arm(c, 1))
    _reg("sitting_left_leg.png", SIZES["sitting_left_leg.png"], "seated panda's left foot, sole with pink pads to the viewer",
         _body((65.55298, 70.53589), (0.7, 0.2), SIZES["sitting_left_leg.png"]), lambda c: draw_foot(c, 42, 98, -1))
    _reg("sitting_right_leg.png", SIZES["sitting_right_leg.png"], "seated panda's right foot, sole with pink pads to the viewer",
         _body((210.33432, 70.71065), (0.3, 0.2), SIZES["sitting_right_leg.png"]), lambda c: draw_foot(c, 226.4, 98, 1))
    _reg("sitting_left_leg_part_2.png", SIZES["sitting_left_leg_part_2.png"], "seated panda's left thigh (black)",
         _body((90.54623, 111.80371), (0.65, 0.9), SIZES["sitting_left_leg_part_2.png"]), lambda c: draw_thigh(c, 72, 64))
    _reg("sitting_right_leg_part_2.png", SIZES["sitting_right_leg_part_2.png"], "seated panda's right thigh (black)",
         _body((185.36008, 111.80371), (0.4, 0.9), SIZES["sitting_right_leg_part_2.png"]), lambda c: draw_thigh(c, 196.4, 64))

    spos = (STANDING_TORSO[0] + STANDING_TORSO_POS[0], STANDING_TORSO[1] + STANDING_TORSO_POS[1])
    _reg("standing_body.png", SIZES["standing_body.png"], "standing panda torso (placed at torso frame (412.3, 67.5))",
         _body(spos, (0.5, 0.5), SIZES["standing_body.png"]), draw_standing_torso)
    _reg("standing_left_leg_2.png", SIZES["standing_left_leg_2.png"], "standing panda leg (stands at body frame x 505)",
         _body((505, 179), (0.5, 0.5), SIZES["standing_left_leg_2.png"]), lambda c: draw_standing_leg(c, 505, 179, 1))
    _reg("standing_right_leg_2.png", SIZES["standing_right_leg_2.png"], "standing panda leg (stands at body frame x 409)",
         _body((409, 182), (0.5, 0.5), SIZES["standing_right_leg_2.png"]), lambda c: draw_standing_leg(c, 409, 182, -1))
    _reg("standing_left_hand.png", SIZES["standing_left_hand.png"], "standing panda's left arm, hangs from near its top-right corner",
         _plain(SIZES["standing_left_hand.png"]), lambda c: draw_standing_hand(c, -1))
    _reg("standing_right_hand.png", SIZES["standing_right_hand.png"], "standing panda's right arm, hangs from its top-left corner",
         _plain(SIZES["standing_right_hand.png"]), lambda c: draw_standing_hand(c, 1))


def _paint(canvas, fn):
    fn(canvas)
    return canvas.image()


# ---------------------------------------------------------------- assembling (checks and icons)

def _affine_for(size, pos, anchor, rot, mirror, origin, out_h, scale=1.0):
    """Inverse map output pixel -> part pixel for Image.transform.

    Output pixel (X, Y) is frame point (X / scale - origin_x, (out_h - Y) / scale - origin_y)."""
    w, h = size
    r = math.radians(rot)
    c, s = math.cos(r), math.sin(r)
    # frame point: x = X/scale - ox ; y = (out_h - Y)/scale - oy
    # d = (x - px, y - py); lx = dx c - dy s ; ly = dx s + dy c
    # u = lx + ax w ; v = h - ly - ay h ; mirror: u' = w - u
    ox, oy = origin
    px, py = pos
    # dx = X/scale - ox - px ; dy = out_h/scale - Y/scale - oy - py
    a_x, c_x = 1 / scale, -ox - px
    b_y, c_y = -1 / scale, out_h / scale - oy - py
    # lx = a_x X c + c_x c - (b_y Y + c_y) s
    u_X, u_Y, u_0 = a_x * c, -b_y * s, c_x * c - c_y * s + anchor[0] * w
    v_X, v_Y, v_0 = -(a_x * s), -(b_y * c), h - anchor[1] * h - (c_x * s + c_y * c)
    if mirror:
        u_X, u_Y, u_0 = -u_X, -u_Y, w - u_0
    return (u_X, u_Y, u_0, v_X, v_Y, v_0)


def assemble(parts, frames, body_seq, images, size, origin, scale=1.0, hidden=(), swaps=None, turns=None,
             frame_moves=None):
    """Draw the parts as the engine would: the body frame's children by z then creation
    order, a frame's own children likewise.

    frames: name -> (lower-left in the body frame, z); body_seq: creation order of the body
    frame's children (part members and frame names); origin: body (0, 0) in output units;
    turns: member -> degrees added to its rest rotation; frame_moves: frame name ->
    (degrees clockwise, pivot in the frame, (dx, dy)), a frame turned and moved whole."""
    swaps = swaps or {}
    turns = turns or {}
    frame_moves = frame_moves or {}
    by_member = {p[0]: p for p in parts}
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    kids = []
    for seq, name in enumerate(body_seq):
        z = frames[name][1] if name in frames else by_member[name][5]
        kids.append((z, seq, name))
    kids.sort()
    draw = []
    for _, _, name in kids:
        if name in frames:
            ll = frames[name][0]
            inner = [(p[5], i, p) for i, p in enumerate(parts) if p[2] == name]
            inner.sort(key=lambda t: (t[0], t[1]))
            draw.extend((p, ll) for _, _, p in inner)
        else:
            draw.append((by_member[name], (0, 0)))
    for p, ll in draw:
        member, img_name, parent, pos, anchor, z, rot, mirror = p
        if member in hidden:
            continue
        img = images[swaps.get(member, img_name)]
        rot = rot + turns.get(member, 0)
        if parent in frame_moves:
            # clockwise turn about the pivot (y up), then the move
            deg, (px, py), (mx, my) = frame_moves[parent]
            t = math.radians(deg)
            dx, dy = pos[0] - px, pos[1] - py
            pos = (px + dx * math.cos(t) + dy * math.sin(t) + mx, py - dx * math.sin(t) + dy * math.cos(t) + my)
            rot += deg
        fpos = (pos[0] + ll[0], pos[1] + ll[1])
        data = _affine_for(img.size, fpos, anchor, rot, mirror, origin, size[1], scale)
        layer = img.transform(size, Image.AFFINE, data, resample=Image.BICUBIC)
        out.alpha_composite(layer)
    return out


_pics = {}


def seated_picture(mouth=4, eyes="open", lid=None, scale=1.0, nod=0.0, swing=0.0):
    """The assembled seated panda, cropped to its drawing (for icons and the title); nod turns
    the head by that many degrees about its neck and sinks it 15, as the expressions' nod does;
    swing turns both arms inwards by that many degrees, as the hand swing does."""
    import registry
    key = (mouth, eyes, lid, scale, nod, swing)
    if key in _pics:
        return _pics[key]
    images = {n: registry.get(n) for n in set(p[1] for p in SEATED) | {"lips_%d.png" % mouth, "eye1_L.png", "eye1_R.png",
                                                                       "eye_ani_%d_L.png" % (lid or 1)}}
    hidden = set()
    swaps = {"lipsSprite": "lips_%d.png" % mouth}
    if eyes == "shut":
        hidden |= {"leftEyeBack", "rightEyeBack", "leftEyeball", "rightEyeball"}
    elif eyes == "sleep":
        swaps.update(leftEyeBack="eye1_L.png", rightEyeBack="eye1_R.png")
        hidden |= {"leftEyeball", "rightEyeball"}
    if lid is None:
        hidden |= {"leftEyelid", "rightEyelid"}
    else:
        swaps.update(leftEyelid="eye_ani_%d_L.png" % lid, rightEyelid="eye_ani_%d_L.png" % lid)
    S = 2
    moves = {"head": (nod, (131.5, 0.0), (0.0, -15.0))} if nod else None
    out = assemble(SEATED, SEATED_FRAMES, SEATED_SEQ, images, (340 * S, 400 * S), (40, 10), scale=S,
                   hidden=hidden, swaps=swaps, turns={"leftHand": -swing, "rightHand": swing}, frame_moves=moves)
    out = out.crop(out.getbbox())
    if scale != 1.0:
        out = out.resize((max(1, int(out.width * scale / S)), max(1, int(out.height * scale / S))), Image.LANCZOS)
    _pics[key] = out
    return out
