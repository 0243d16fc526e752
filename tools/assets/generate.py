#!/usr/bin/python3
"""Makes every asset of the game into Resources/, plus the manifest and review sheets.

    /usr/bin/python3 tools/assets/generate.py            # everything
    /usr/bin/python3 tools/assets/generate.py --only images,sheet

Same inputs, same bytes: no clocks, no unseeded randomness.
"""
import argparse
import concurrent.futures
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import registry  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PARTS = ("images", "sounds", "particles", "texts", "fonts", "sheet", "manifest")


_registered = False


def register_all():
    global _registered
    if _registered:
        return
    _registered = True
    import art_panda
    import art_scenes
    import art_ui
    import particles
    import sounds
    import texts
    art_panda.register()
    art_ui.register()
    art_scenes.register_backgrounds()
    particles.register()
    sounds.register()
    texts.register()
    register_formats()


def register_formats():
    f = registry.fmt
    f("fruit%d.png", "1..10", "puzzle fruits")
    f("fruitShadow%d.png", "1..10", "puzzle silhouettes")
    f("HiddenFruit%d.png", "1..10", "fruit placed in the bowl")
    f("fruitcard%d.png", "1..6", "memory card faces")
    f("acessorie%d.png", "1..7", "odd-one-out accessories")
    f("acessorieOdd%d.png", "1..7", "odd-one-out odd accessories")
    f("minigames_%d.png", "1..8", "minigame menu pictures")
    f("tricks_%d.png", "1..8", "tricks menu pictures")
    f("minigames%d_bubble.png", "1..10", "thought bubbles: minigames")
    f("tricks%d_bubble.png", "1..8", "thought bubbles: tricks")
    f("fruit%d_bubble.png", "1..4", "thought bubbles: fruit")
    f("pannelfruit%d.png", "1..5", "food panel pieces")
    f("buyFruits%d.png", "1..4", "shop cards")
    f("Language_%d.png", "0..10", "language buttons")
    f("Title_%s.png", "Chinese(Simplified),French,German,Spanish,Russian,Korea,Japanese,Dutch,Arabic,Hindi,English",
      "title pictures by language")
    f("character_%d.png", "1..4", "singers")
    f("round%d.png", "1..4", "singers' rings")
    f("char%d_%d.png", "1..4;1..3", "singers' note and idle frames")
    f("char%d_1.png", "1..4", "singers' note frames")
    f("char%d_2.png", "1..4", "singers' first idle frames")
    f("char%d_3.png", "1..4", "singers' second idle frames")
    f("fruitBasket%d.png", "1..4", "baskets")
    f("BasketFruit%d.png", "1..4", "basket game fruits")
    f("minigame7Fruit_%d.png", "1..10", "counting fruits")
    f("lips_%d.png", "1..6", "mouth frames")
    f("eye_ani_%d_L.png", "1..3", "blink frames")
    f("pooEyeOpen%d.png", "1..3", "germ frames")
    f("minigame_hand%d.png", "1..2", "pointing hand frames")
    f("correctSound%d.mp3", "1..7", "cheers")
    f("incorrectSound%d.mp3", "1..9", "wrong-answer sounds")
    f("fruits_wrong_%d.mp3", "1..2", "wrong fruit voice")
    f("diffrent_right_%d.mp3", "1..2", "odd one out: right voice")
    f("diffrent_wrong_%d.mp3", "1..2", "odd one out: wrong voice")
    f("Number_Right_%d.mp3", "1..2", "counting: right voice")
    f("Number_Wrong_%d.mp3", "1..2", "counting: wrong voice")
    f("ANIMAL_VICE_%d.mp3", "1..2", "animal music opening voice")
    f("animal %d.mp3", "1..4", "singers' sounds")
    f("View %d  emotion.mp3", "1..3,5..7", "panda emotion sounds")
    registry.RUNTIME["Image_Save.png"] = "title-screen snapshot written to the writable directory at run time; never shipped"


def write_images(out, jobs):
    names = sorted(registry.IMAGES)
    # painting is CPU-bound Python: split the work over processes
    if jobs <= 1:
        _paint_chunk((out, names))
        return
    chunks = [names[i::jobs] for i in range(jobs)]
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        list(pool.map(_paint_chunk, [(out, ch) for ch in chunks]))


def _paint_chunk(args):
    out, names = args
    register_all()
    for n in names:
        img = registry.get(n)
        img.save(os.path.join(out, n), optimize=True)
    return len(names)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "Resources"), help="the Resources directory")
    ap.add_argument("--only", default=",".join(PARTS), help="comma list of: " + ", ".join(PARTS))
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()
    parts = set(args.only.split(","))
    bad = parts - set(PARTS)
    if bad:
        ap.error("unknown part(s): " + ", ".join(sorted(bad)))
    os.makedirs(args.out, exist_ok=True)
    register_all()
    if "images" in parts:
        write_images(args.out, args.jobs)
        print("images: %d" % len(registry.IMAGES))
    if "sounds" in parts:
        import sounds
        sounds.write_all(args.out, args.jobs)
        print("sounds: %d" % len(registry.SOUNDS))
    if "particles" in parts:
        import particles
        particles.write_all(args.out)
        print("particles: %d" % len(registry.PARTICLES))
    if "texts" in parts:
        import texts
        texts.write_all(args.out)
    if "fonts" in parts:
        import fonts
        fonts.write_all(args.out)
    if "sheet" in parts:
        import sheets
        sheets.write_all(args.out, HERE)
    if "manifest" in parts:
        import manifest
        if parts == set(PARTS):
            manifest.prune(args.out)
        manifest.write(args.out)


if __name__ == "__main__":
    main()
