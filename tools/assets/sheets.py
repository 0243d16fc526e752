"""Review pictures made from the files in Resources/: contact sheets of every image, the two
pandas assembled from their parts, and a few scenes laid out at the game's positions."""
import math
import os

from PIL import Image, ImageDraw, ImageFont

import art_panda
import registry

TILE_W, TILE_H, COLS, ROWS = 200, 190, 8, 6
LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)


def checker(w, h, a=(236, 236, 240, 255), b=(214, 214, 222, 255), step=10):
    img = Image.new("RGBA", (w, h), a)
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=b)
    return img


def load(res, name):
    return Image.open(os.path.join(res, name)).convert("RGBA")


def contact_sheets(res, here):
    names = sorted(registry.IMAGES, key=lambda n: n.lower())
    per = COLS * ROWS
    pages = []
    for p in range(0, len(names), per):
        page = Image.new("RGBA", (COLS * TILE_W, ROWS * TILE_H), (255, 255, 255, 255))
        d = ImageDraw.Draw(page)
        for i, n in enumerate(names[p:p + per]):
            x, y = (i % COLS) * TILE_W, (i // COLS) * TILE_H
            img = load(res, n)
            k = min((TILE_W - 12) / img.width, (TILE_H - 34) / img.height, 1.0)
            th = img.resize((max(1, int(img.width * k)), max(1, int(img.height * k))), Image.LANCZOS)
            bg = checker(th.width, th.height)
            bg.alpha_composite(th)
            page.paste(bg, (x + (TILE_W - th.width) // 2, y + 4 + (TILE_H - 34 - th.height) // 2))
            d.text((x + TILE_W / 2, y + TILE_H - 24), n, fill=(40, 30, 40), font=LABEL, anchor="mm")
            d.text((x + TILE_W / 2, y + TILE_H - 11), "%dx%d" % img.size, fill=(120, 110, 130), font=LABEL, anchor="mm")
        pages.append(page)
    for old in os.listdir(here):
        if old.startswith("contact_sheet") and old.endswith(".png"):
            os.remove(os.path.join(here, old))
    for i, page in enumerate(pages, start=1):
        page.convert("RGB").save(os.path.join(here, "contact_sheet_%d.png" % i), optimize=True)
    return len(pages)


def pandas(res, here):
    """Seated panda in its states, and the standing panda, assembled as the game places the parts."""
    S = 2
    names = {p[1] for p in art_panda.SEATED + art_panda.STANDING + art_panda.STANDING_SITTING_LEGS}
    names |= {"lips_%d.png" % i for i in range(1, 7)} | {"eye1_L.png", "eye1_R.png"}
    names |= {"eye_ani_%d_L.png" % i for i in range(1, 4)}
    images = {n: load(res, n) for n in names}
    states = [("as built (lips 5)", {}, {"leftEyelid", "rightEyelid"}),
              ("normal (lips 4)", {"lipsSprite": "lips_4.png"}, {"leftEyelid", "rightEyelid"}),
              ("eyes shut", {"lipsSprite": "lips_1.png"}, {"leftEyelid", "rightEyelid", "leftEyeBack", "rightEyeBack",
                                                           "leftEyeball", "rightEyeball"}),
              ("asleep", {"lipsSprite": "lips_1.png", "leftEyeBack": "eye1_L.png", "rightEyeBack": "eye1_R.png"},
               {"leftEyelid", "rightEyelid", "leftEyeball", "rightEyeball"})]
    for f in (1, 2, 3):
        states.append(("blink frame %d" % f, {"lipsSprite": "lips_6.png", "leftEyelid": "eye_ani_%d_L.png" % f,
                                              "rightEyelid": "eye_ani_%d_L.png" % f}, set()))
    # the hand swing turns the arms inwards: 15 degrees, 30 when an expression runs it twice
    lids = {"leftEyelid", "rightEyelid"}
    states.append(("hand swing (15)", {"lipsSprite": "lips_4.png"}, lids, {"leftHand": -15, "rightHand": 15}))
    states.append(("happy swing (30)", {"lipsSprite": "lips_4.png"}, lids, {"leftHand": -30, "rightHand": 30}))
    cell = (330 * S, 420 * S)
    sheet = Image.new("RGBA", (cell[0] * 4, (cell[1] + 30) * 3), (205, 232, 214, 255))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 26)
    for i, (label, swaps, hidden, *turns) in enumerate(states):
        img = art_panda.assemble(art_panda.SEATED, art_panda.SEATED_FRAMES, art_panda.SEATED_SEQ, images, cell, (38, 10),
                                 scale=S, hidden=hidden, swaps=swaps, turns=turns[0] if turns else None)
        x, y = (i % 4) * cell[0], (i // 4) * (cell[1] + 30)
        sheet.alpha_composite(img, (x, y + 30))
        d.text((x + 12, y + 4), label, fill=(40, 30, 40), font=font)
    # the frames' outlines: body 255 x 400 at (0, 0), so the parts can be judged against them
    x, y = (len(states) % 4) * cell[0], (len(states) // 4) * (cell[1] + 30)
    mouths = Image.new("RGBA", cell, (0, 0, 0, 0))
    md = ImageDraw.Draw(mouths)
    for k in range(6):
        m = images["lips_%d.png" % (k + 1)]
        m = m.resize((m.width * S, m.height * S))
        mouths.alpha_composite(m, (20 + (k % 2) * 110 * S, (k // 2) * 130 * S))
        md.text((20 + (k % 2) * 110 * S, (k // 2) * 130 * S), str(k + 1), fill=(40, 30, 40), font=font)
    sheet.alpha_composite(mouths, (x, y + 30))
    d.text((x + 12, y + 4), "lips 1..6", fill=(40, 30, 40), font=font)
    sheet.convert("RGB").save(os.path.join(here, "check_seated_panda.png"), optimize=True)

    parts = art_panda.STANDING + art_panda.STANDING_SITTING_LEGS
    sit = {"leftSitLeg", "rightSitLeg", "leftSitUpper", "rightSitUpper"}
    stand = {"leftStandLeg", "rightStandLeg"}
    cell = (330 * S, 470 * S)
    sheet = Image.new("RGBA", (cell[0] * 2, cell[1] + 30), (205, 232, 214, 255))
    d = ImageDraw.Draw(sheet)
    for i, (label, hidden) in enumerate((("standing", sit), ("sitting legs shown", stand))):
        img = art_panda.assemble(parts, art_panda.STANDING_FRAMES, art_panda.STANDING_SEQ, images, cell, (-290, -70),
                                 scale=S, hidden=hidden)
        sheet.alpha_composite(img, (i * cell[0], 30))
        d.text((i * cell[0] + 12, 4), label, fill=(40, 30, 40), font=font)
    sheet.convert("RGB").save(os.path.join(here, "check_standing_panda.png"), optimize=True)


def place(canvas, img, x, y, sx=1.0, sy=None, anchor=(0.5, 0.5), opacity=255):
    """Draw img with its anchor at design point (x, y) (origin bottom left), scaled."""
    sy = sx if sy is None else sy
    w, h = max(1, int(round(img.width * sx))), max(1, int(round(img.height * sy)))
    im = img.resize((w, h), Image.LANCZOS)
    if opacity < 255:
        a = im.getchannel("A").point(lambda v: v * opacity // 255)
        im.putalpha(a)
    left = x - anchor[0] * w
    top = 768 - (y + (1 - anchor[1]) * h)
    canvas.alpha_composite(im, (int(round(left)), int(round(top))))


def scenes(res, here):
    """A few screens laid out with the game's own positions, to see that sizes fit."""
    L = lambda n: load(res, n)  # noqa: E731
    shots = []

    # home screen
    c = L("bgMain.png")
    place(c, L("Lamp1.png"), 295, 254)
    place(c, L("phot-frame.png"), 52, 725, anchor=(0.52, 0.97))
    place(c, L("food_shadow.png"), 223, 115)
    place(c, L("food-bowl.png"), 218, 143)
    panda = art_panda.assemble(art_panda.SEATED, art_panda.SEATED_FRAMES, art_panda.SEATED_SEQ,
                               {n: L(n) for n in {p[1] for p in art_panda.SEATED} | {"lips_4.png"}},
                               (1024, 768), (0, 0), hidden={"leftEyelid", "rightEyelid"}, swaps={"lipsSprite": "lips_4.png"})
    # the Panda layer is window sized, pivot at its centre, scaled 1.4, placed at (536, 150)
    big = panda.resize((int(1024 * 1.4), int(768 * 1.4)), Image.LANCZOS)
    c.alpha_composite(big, (int(536 + 512 - 512 * 1.4), int(768 - (150 + 384 + 384 * 1.4))))
    for kind, sx, by, bx, ix in (("Energy", 299, 705, 312, 173), ("Smile", 679, 705, 692, 553)):
        place(c, L("Shadow_%s.png" % kind.lower()), sx, by - 8)
        place(c, L("%sLoadingBar1_pink.png" % kind), bx + 1, by)
        bar = L("%sLoadingBar2_blue.png" % kind)
        place(c, bar.crop((0, 0, int(bar.width * 0.55), bar.height)), bx - bar.width * 0.225, by)
        place(c, L("%sLoadingBar3_border.png" % kind), bx + 1, by)
        place(c, L("ENERGY.png" if kind == "Energy" else "Smile.png"), ix, 707)
    place(c, L("prev.png"), 940, 711, 0.8, 1.0)
    place(c, L("mini-games-button.png"), 923, 501, anchor=(0.52, 0.97))
    place(c, L("trick-button.png"), 917, 658, anchor=(0.52, 0.97))
    place(c, L("SoapButton.png"), 925, 335, anchor=(0.52, 0.97))
    place(c, L("soap.png"), 927, 293, anchor=(0.52, 0.97))
    place(c, L("PANNELE.png"), -14, 430)
    for n, (x, y) in enumerate(((60, 628), (70, 535), (70, 432), (70, 331), (70, 237)), start=1):
        place(c, L("pannelfruit%d.png" % n), x, y, 1.0 if n == 1 else 0.5)
    place(c, L("fruit1_bubble.png"), 447, 441, anchor=(1, 0))
    d = ImageDraw.Draw(c)
    d.rectangle((396, 768 - 430, 641, 768 - 100), outline=(255, 0, 0, 255), width=2)   # petting area
    d.rectangle((518, 768 - 278, 522, 768 - 274), fill=(255, 0, 0, 255))               # the mouth point
    shots.append(("home screen (red: petting area and mouth point)", c))

    # shop
    c = L("bgMain.png")
    place(c, L("black.png"), 512, 384, opacity=200)
    for k, (x, y) in enumerate(((309, 542), (736, 542), (309, 239), (736, 239)), start=1):
        place(c, L("buyFruits%d.png" % k), x, y)
    place(c, L("Minigame_Close.png"), 911, 711)
    shots.append(("fruit shop", c))

    # minigame frame with the fruit puzzle
    c = L("miniGame1_background.png")
    place(c, L("score-bord.png"), 130, 730, anchor=(0.52, 0.97))
    place(c, L("timer.png"), 523, 730, anchor=(0.52, 0.97))
    place(c, L("pause.png"), 941, 680)
    place(c, L("food--bowl.png"), 514, 258)
    place(c, L("fruitShadow3.png"), 522, 326, opacity=200)
    place(c, L("fruit3.png"), 784, 411)
    for n, (x, y) in ((7, (192, 307)), (1, (722, 203))):
        place(c, L("fruit%d.png" % n), x, y)
    place(c, L("cancel.png"), 192, 307)
    shots.append(("fruit puzzle: silhouette 3 in the bowl, a crossed wrong fruit", c))

    c = L("miniGame1_background.png")
    place(c, L("food--bowl.png"), 514, 258)
    xs = [517, 516, 522, 522, 521, 502, 514, 496, 501, 503]
    ys = [333, 336, 326, 347, 317, 336, 349, 340, 348, 341]
    for n in range(1, 11):
        place(c, L("fruitShadow%d.png" % n), 100 + (n - 1) % 5 * 200, 700 - (n - 1) // 5 * 170, 0.8, opacity=200)
        place(c, L("HiddenFruit%d.png" % n), 100 + (n - 1) % 5 * 200, 700 - (n - 1) // 5 * 170, 0.8, opacity=150)
    place(c, L("HiddenFruit5.png"), xs[4], ys[4])
    shots.append(("fruit puzzle: each in-bowl fruit over its silhouette", c))

    # pause board
    c = L("minigame6background.png")
    for k, x in enumerate((115, 277, 439, 601, 761, 921)):
        place(c, L("MiniGame6card.png"), x, 448)
        place(c, L("fruitcard%d.png" % (k + 1)), x, 258)
    shots.append(("memory cards in their twelve slots", c))

    c = L("minigame9_BACKGROUND.png")
    xs = [354, 525, 691, 356, 527, 693, 187, 187, 857, 862]
    ys = [460, 460, 460, 280, 280, 280, 460, 280, 460, 280]
    for k in range(10):
        place(c, L("Minigame9CARD.png"), xs[k], ys[k])
        place(c, L("acessorieOdd3.png" if k == 4 else "acessorie3.png"), xs[k], ys[k])
    shots.append(("odd one out: ten cards, card 5 wears the odd bow tie", c))

    c = L("minigame6background.png")
    for k, x in enumerate((115, 277, 439, 601, 761, 921)):
        place(c, L("MiniGame6card.png"), x, 448)
        place(c, L("MiniGame6card.png"), x, 258)
    place(c, L("black.png"), 512, 384)
    place(c, L("PauseBord.png"), 522, 393)
    for n, (x, y) in (("menu_pause.png", (353, 329)), ("resume_pause.png", (695, 329)), ("play_pause.png", (531, 251))):
        place(c, L(n), x, y)
    shots.append(("the pause board over a round", c))

    c = L("bgMain.png")
    place(c, L("black.png"), 512, 384, opacity=0)
    for n, (x, y) in enumerate(((148, 509), (390, 509), (630, 509), (870, 509), (148, 309), (390, 309), (630, 309), (870, 309)), 1):
        place(c, L("minigames_%d.png" % n), x, y, opacity=255 if n <= 3 else 150)
    place(c, L("tricks-letter.png"), 512, 757, 0.8, 0.7, anchor=(0.52, 0.97))
    place(c, L("Minigame_Close.png"), 47, 699)
    shots.append(("minigame menu (entries 4..8 locked)", c))

    c = L("bgMain.png")
    for n, (x, y) in enumerate(((239, 608), (509, 608), (780, 608), (239, 393), (509, 393), (780, 393), (376, 201), (642, 201)), 1):
        place(c, L("tricks_%d.png" % n), x, y)
    place(c, L("tricksCloseBtn.png"), 47, 699)
    shots.append(("tricks menu", c))

    c = L("bgMain.png")
    place(c, L("Title_English.png"), 500, 366)
    place(c, L("panda.png"), 448, 621)
    place(c, L("play.png"), 641, 633)
    place(c, L("multilanguage.png"), 152, 172, 0.75)
    place(c, L("setting.png"), 90, 350, 0.8, 1.0)
    place(c, L("PopUp_Bg.png"), 512, 374)
    place(c, L("PopUp_Box.png"), 512, 374)
    place(c, L("PopUp_Close.png"), 815, 715, 0.7)
    pos = [(310, 650), (510, 650), (710, 650), (310, 510), (510, 510), (710, 510), (310, 360), (510, 360), (710, 360),
           (310, 200), (510, 200)]
    for k, (x, y) in enumerate(pos):
        place(c, L("Language_%d.png" % k), x, y - 10, 0.5)
    shots.append(("title screen with the language pop-up", c))

    c = L("bgMain.png")
    for i, (name, _, _, _, scale, *_) in enumerate(__import__("art_scenes").TITLES):
        place(c, L(name), 180 + (i % 3) * 330, 660 - (i // 3) * 180, scale * 0.5)
    shots.append(("the eleven titles (at half their shown size)", c))

    per_row = 2
    w, h = 1024 // 2, 768 // 2
    rows = math.ceil(len(shots) / per_row)
    sheet = Image.new("RGBA", (w * per_row, (h + 24) * rows), (255, 255, 255, 255))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 14)
    for i, (label, img) in enumerate(shots):
        x, y = (i % per_row) * w, (i // per_row) * (h + 24)
        sheet.alpha_composite(img.resize((w, h), Image.LANCZOS), (x, y + 24))
        d.text((x + 8, y + 4), label, fill=(40, 30, 40), font=font)
    sheet.convert("RGB").save(os.path.join(here, "check_scenes.png"), optimize=True)


def write_all(res, here):
    n = contact_sheets(res, here)
    pandas(res, here)
    scenes(res, here)
    print("sheets: %d contact sheet pages, panda and scene checks in %s" % (n, here))
