"""The game's page in a real browser (Debian's chromium, headless), driven through the DevTools
protocol: from the page load to the home screen, feeding, a minigame round to its coins, a
two-finger trick, the back key and the back gesture, a reload that keeps the saved game, and a
page whose storage is refused. Screenshots at those moments are compared with panda-sim's of the
same moments; the console must show no error.

usage: test_browser.py --page DIR --sim PANDA_SIM [--keep DIR]"""

import argparse
import functools
import http.server
import json
import math
import os
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

W, H = 1024, 768
STORE = "panda-game.store"
# Mean difference per channel (0..255) allowed between the browser's picture and panda-sim's of
# the same moment: the same art, a few frames apart and with other fonts.
MAX_MEAN_DIFFERENCE = 12.0

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(page_dir):
    handler = functools.partial(QuietHandler, directory=page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def page_point(x, y):
    """A design point (origin bottom left) on the 1024 x 768 page (origin top left)."""
    return x * W / 1024, (768 - y) * H / 768


def tap(p, x, y, finger=1):
    px, py = page_point(x, y)
    p.touch("touchStart", [(finger, px, py)])
    time.sleep(0.05)
    p.touch("touchEnd", [])
    time.sleep(0.05)


def fingers_at(x, y, fingers):
    """Touch points for fingers at a design point, a second one 60 design units to the right."""
    return [(f + 1, *page_point(x + 60 * f, y)) for f in range(fingers)]


def drag(p, path, seconds=0.3, fingers=1):
    """Fingers down at the first point, moving along the path in real time, up at the last."""
    def points(x, y):
        return fingers_at(x, y, fingers)
    p.touch("touchStart", points(*path[0]))
    steps = max(1, len(path) - 1)
    for x, y in path[1:]:
        time.sleep(seconds / steps)
        p.touch("touchMove", points(x, y))
    p.touch("touchEnd", [])


def step(p, seconds):
    """A page opened with "?steps": the game runs on by `seconds` in frames of 1/60 s, as
    panda-sim's wait, and holds there."""
    n = math.ceil(seconds * 60 - 1e-6)
    # One call: the page says when it has run them (no polling between the frames).
    done = p.eval(f"""new Promise(done => {{
        const target = pandaWeb.frames + {n}, until = performance.now() + 60000;
        pandaWeb.stepTo = target;
        (function wait() {{
          if (pandaWeb.frames >= target || performance.now() > until) done(pandaWeb.frames >= target);
          else requestAnimationFrame(wait);
        }})();
      }})""")
    if not done:
        raise TimeoutError(f"{n} frames")


def step_tap(p, x, y):
    """A tap on a held page, as panda-sim's: down, three frames, up, one frame."""
    px, py = page_point(x, y)
    p.touch("touchStart", [(1, px, py)])
    step(p, 3 / 60)
    p.touch("touchEnd", [])
    step(p, 1 / 60)


def step_until(p, expression, seconds, what):
    """A held page stepped a quarter of a second at a time until `expression` holds."""
    for _ in range(math.ceil(seconds * 4)):
        if p.eval(expression):
            return
        step(p, 0.25)
    if not p.eval(expression):
        raise TimeoutError(what)


def step_drag(p, path, frames=2, fingers=1):
    """A drag on a held page: down at the first point, `frames` frames a move, up at the last."""
    def at(x, y):
        return fingers_at(x, y, fingers)
    p.touch("touchStart", at(*path[0]))
    for x, y in path[1:]:
        step(p, frames / 60)
        p.touch("touchMove", at(x, y))
    step(p, frames / 60)
    p.touch("touchEnd", [])
    step(p, 1 / 60)


def line(a, b, n=8):
    return [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n + 1)]


def store(p):
    text = p.eval(f"localStorage.getItem('{STORE}')") or ""
    values = {}
    for row in text.splitlines()[2:]:
        parts = row.split(" ")
        if len(parts) == 4:
            values[parts[3]] = float(parts[2])
    return values


def go(p, x, y, scene, settle):
    """A tap that moves on to `scene`, and `settle` seconds in it."""
    tap(p, x, y)
    wait_scene(p, scene)
    time.sleep(settle)


def browser_events(browser, since):
    """The browser's own events (not a page's) since a mark."""
    with browser.lock:
        return [e for e in browser.events[since:] if "sessionId" not in e]


def wait_scene(p, name, timeout=10):
    p.wait_for(f"window.pandaWeb && pandaWeb.scene === '{name}'", timeout, f"scene {name}")


class Shots:
    """Screenshots of the browser, and the panda-sim script that takes the same moments."""

    def __init__(self, folder):
        self.folder = folder
        self.names = []
        self.sim = ["clock 2024-03-15 10:00", "language en", "launch"]

    def take(self, p, name):
        p.screenshot(os.path.join(self.folder, f"web-{name}.png"))
        self.names.append(name)
        self.sim.append(f"screenshot {os.path.join(self.folder, 'sim-' + name + '.png')}")

    def compare(self, sim):
        script = os.path.join(self.folder, "moments.sim")
        with open(script, "w") as f:
            f.write("\n".join(self.sim) + "\n")
        subprocess.run([sim, "--trace", os.devnull, script], check=True, timeout=120)
        for name in self.names:
            a = Image.open(os.path.join(self.folder, f"web-{name}.png")).convert("RGB")
            b = Image.open(os.path.join(self.folder, f"sim-{name}.png")).convert("RGB")
            if a.size != b.size:
                check(False, f"{name}: browser {a.size} and panda-sim {b.size} differ in size")
                continue
            mean = sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3
            check(mean <= MAX_MEAN_DIFFERENCE,
                  f"{name}: mean difference from panda-sim {mean:.1f} (at most {MAX_MEAN_DIFFERENCE})")


def journey(browser, url, shots):
    p = browser.new_page(W, H)
    p.call("Page.navigate", url=url)
    p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame")
    wait_scene(p, "SplashActivity")
    check(p.eval("localStorage.getItem('%s') !== null" % STORE), "the launch saved to the browser")
    check(not [t for k, t in p.console(0) if k == "debug"], "no debug log unless it is asked for")

    # Up to the food panel the page runs the frames it is given (?steps), panda-sim the same, so
    # each screenshot is of the same moment whatever the machine's load.
    def moment(seconds):
        step(p, seconds)
        shots.sim.append(f"wait {seconds}")

    def tap_at(x, y, settle=None, scene=None):
        step_tap(p, x, y)
        shots.sim.append(f"tap {x} {y}")
        if settle is not None:
            moment(settle)
        if scene:
            wait_scene(p, scene)

    # Splash, title, the language chooser: French is picked.
    moment(1)
    shots.take(p, "splash")
    tap_at(538, 203, 6, "StartupScreen")
    shots.take(p, "title")
    for x, y, wait in ((90, 350, 1.2), (152, 172, 0.8)):
        tap_at(x, y, wait)
    shots.take(p, "language")
    tap_at(510, 638, 0.8)  # the French flag
    tap_at(815, 725, 0.8)  # close
    saved = store(p)
    check(saved.get("IsLocalAppLanguage") == 1 and saved.get("MyMultiLanguageID") == 1,
          "the language chosen is saved")

    # The sound switch, off and on again; sharing the title: the browser has no share sheet for
    # pictures here, so the snapshot is offered as a download.
    volumes = "[Module.pandaAudio.music.gain.value, Module.pandaAudio.effects.gain.value]"
    tap_at(90, 350, 1.2)  # the settings fan again: the chooser closed it
    tap_at(205, 350, 0.5)
    check(p.eval(volumes) == [0, 0], "the sound switch turns the sound off")
    tap_at(205, 350, 0.5)
    check(p.eval(volumes) == [1, 1], "and on again")
    downloads = os.path.join(shots.folder, "downloads")
    browser.send("Browser.setDownloadBehavior", behavior="allow", downloadPath=downloads,
                 eventsEnabled=True)
    mark = p.event_count()
    tap_at(320, 350, 2.5)  # the title takes no touch for 2 s after a share
    deadline = time.time() + 10
    while True:
        offered = [e["params"].get("suggestedFilename") for e in browser_events(browser, mark)
                   if e["method"] == "Browser.downloadWillBegin"]
        if offered or time.time() > deadline:
            break
        time.sleep(0.05)
    check(p.eval("pandaWeb.shared") == "download" and offered == ["Image_Save.png"],
          f"the title's snapshot is offered as a download: {offered}")

    # Home, the food panel, a fruit fed.
    tap_at(641, 633, 4, "HomeScreen")
    shots.take(p, "home")
    # The drawing context lost and given back (as when the browser's GPU process restarts): the
    # room is drawn again whole, every picture made anew, nothing said but two notices.
    mark = p.event_count()
    lose = "document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context')"
    p.eval(f"window.loseContext = {lose}; loseContext.loseContext()")
    p.wait_for("document.getElementById('canvas').getContext('webgl').isContextLost()", 5,
               "the context lost")
    moment(0.5)
    p.eval("loseContext.restoreContext()")
    p.wait_for("!document.getElementById('canvas').getContext('webgl').isContextLost()", 5,
               "the context restored")
    moment(0.5)
    shots.take(p, "home-context-restored")
    said = [t for k, t in p.console(mark) if "drawing context" in t]
    check(len(said) == 2 and "back" in said[1], f"a lost context is said, and its return: {said}")
    # A hidden page is the app in the background: its sound muted, its frames stopped; shown
    # again, it goes on.
    def visibility(hidden):
        p.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
               "Object.defineProperty(document, 'visibilityState', {configurable: true, "
               "get: () => '%s'}); document.dispatchEvent(new Event('visibilitychange'))"
               % ("true" if hidden else "false", "hidden" if hidden else "visible"))
    visibility(True)
    time.sleep(0.3)
    check(p.eval(volumes) == [0, 0], "a hidden page mutes the sound")
    visibility(False)
    time.sleep(0.3)
    check(p.eval(volumes) == [1, 1], "shown again, the sound is back")
    before = store(p)
    tap_at(218, 143, 2.5)
    shots.take(p, "home-panel")
    p.eval("pandaWeb.stepTo = null")  # from here on in real time
    drag(p, [(70, 535), (200, 430), (340, 330), (440, 250), (490, 205), (520, 216)], 0.5)
    time.sleep(1.5)
    after = store(p)
    stock = lambda s: sum(v for k, v in s.items() if k.startswith("Foor_Item"))
    check(stock(after) == stock(before) - 1, f"a fruit fed: stock {stock(before)} -> {stock(after)}")
    check(after.get("PANDA_1_ENERGY_PROGRESS", 0) > before.get("PANDA_1_ENERGY_PROGRESS", 0),
          "feeding raised the energy")

    # A fruit puzzle round to its end, in game frames: every place a fruit is laid out is dragged
    # to the bowl, over and over, so the asked fruit is found whatever the puzzle; then the
    # round's clock runs out (60 s of game time).
    go(p, 922, 430, "MiniGames", 5)
    coins = store(p).get("Coins", 0)
    step(p, 1 / 60)  # held from here on
    step_tap(p, 148, 509)
    step_until(p, "pandaWeb.scene === 'FruitPuzzleMinigame'", 5, "the fruit puzzle")
    round_start = p.eval("pandaWeb.frames")
    step(p, 1.5)
    places = [(245, 400), (804, 421), (781, 235), (220, 434), (814, 230), (208, 415), (204, 421),
              (202, 417), (826, 426), (161, 331), (276, 219), (784, 411), (274, 193), (223, 310),
              (261, 208), (191, 311), (244, 196), (208, 315), (311, 174), (207, 421), (280, 222),
              (190, 417), (798, 415), (807, 245), (199, 426), (791, 411), (247, 216)]
    heard = p.eval("Module.pandaAudio.started.length")
    found = ("Module.pandaAudio.started.slice(%d).filter(s => s.startsWith('correctSound')).length"
             % heard)
    # Until two fruits are found, or most of the round has gone (its puzzles are drawn at random).
    while p.eval(found) < 2 and p.eval("pandaWeb.frames") - round_start < 45 * 60:
        for x, y in places:
            step_drag(p, [(x, y), (x + (517 - x) / 2, y + (333 - y) / 2), (517, 333)])
            if p.eval(found) >= 2:
                break
    step(p, 59 - (p.eval("pandaWeb.frames") - round_start) / 60)
    step_until(p, r"/ [1-9][0-9]* Minigame_LevelNo$/m.test(localStorage.getItem('%s') || '')" % STORE,
               30, "the round's end")
    step(p, 1)
    paid = store(p)
    check(paid.get("Coins", 0) > coins, f"the round paid its coins: {coins:.0f} -> {paid.get('Coins', 0):.0f}")
    check(paid.get("Minigame_LevelNo", 0) >= 1, "the round opened the next minigame")
    p.screenshot(os.path.join(shots.folder, "web-fruit-puzzle-board.png"))

    def step_go(x, y, scene, settle):
        step_tap(p, x, y)
        step_until(p, f"pandaWeb.scene === '{scene}'", 5, f"scene {scene}")
        step(p, settle)

    step_go(353, 329, "MiniGames", 1.5)  # the board's menu button; no back key in the transition
    p.key("Escape", vk=27)
    step_until(p, "pandaWeb.scene === 'HomeScreen'", 5, "scene HomeScreen")
    check(True, "the back key left the minigame menu")

    # "Dance": two fingers moving up, with real multi-touch.
    step(p, 2)
    step_go(916, 592, "Tricks", 4)
    step_go(642, 201, "TricksPlayarea", 3.5)
    p.screenshot(os.path.join(shots.folder, "web-tricks-dance-rest.png"))
    mark = p.eval("Module.pandaAudio.started.length")
    step_drag(p, line((539, 205), (539, 322), 10), frames=3, fingers=2)
    step(p, 1.2)
    p.screenshot(os.path.join(shots.folder, "web-tricks-dance.png"))
    sounds = p.eval(f"Module.pandaAudio.started.slice({mark})")
    check("View 6  emotion.mp3" in sounds, f"two fingers up made the panda dance: {sounds}")
    p.key("Escape", vk=27)
    step_until(p, "pandaWeb.scene === 'Tricks'", 5, "scene Tricks")
    check(True, "Escape is the back key")
    step(p, 1)
    p.eval("history.back()")
    step_until(p, "pandaWeb.scene === 'HomeScreen'", 5, "scene HomeScreen")
    check(True, "the browser's back gesture is the back key")
    step(p, 1)
    p.eval("pandaWeb.stepTo = null")  # real time again

    # Reload: coins, needs and language as they were.
    kept = store(p)
    p.call("Page.reload")
    p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame after the reload")
    p.eval("pandaWeb.stepTo = null")
    again = store(p)
    for key in ("Coins", "PANDA_1_SMILE_PROGRESS", "PANDA_1_ENERGY_PROGRESS", "MyMultiLanguageID",
                "IsLocalAppLanguage", "Minigame_LevelNo", "Foor_Item1"):
        check(again.get(key) == kept.get(key), f"after the reload {key} is {again.get(key)}")
    time.sleep(1)
    go(p, 538, 203, "StartupScreen", 5)
    p.screenshot(os.path.join(shots.folder, "web-title-french.png"))
    return p


def refused(browser, url, folder):
    """Storage refused, a German browser, the debug log asked for, a phone turned upright."""
    p = browser.new_page(W, H)
    mark = p.event_count()
    # As a browser that refuses the page its storage (a private window, a blocked site).
    p.call("Page.addScriptToEvaluateOnNewDocument", source="""
        Object.defineProperty(window, 'localStorage', {get() {
          throw new DOMException('The user denied permission to access the database.',
                                 'SecurityError'); }});""")
    agent = p.eval("navigator.userAgent")
    p.call("Emulation.setUserAgentOverride", userAgent=agent, acceptLanguage="de-DE,de")
    p.call("Page.navigate", url=url + "?log")
    p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame without storage")
    time.sleep(1)
    go(p, 538, 203, "StartupScreen", 2.5)
    go(p, 641, 633, "HomeScreen", 1)
    said = [t for k, t in p.console(mark) if "no saved game" in t]
    check(len(said) == 1, f"refused storage is said once: {said}")
    lines = [t for k, t in p.console(mark) if k == "debug" and t.startswith("Game language")]
    check(lines == ["Game language 2"], f"the browser's German is the game's language: {lines}")
    p.screenshot(os.path.join(folder, "web-home-no-storage.png"))
    # Turned upright: the canvas follows, and a touch still lands where it is drawn (the room's
    # back button, top right).
    p.call("Emulation.setDeviceMetricsOverride", width=768, height=1024, deviceScaleFactor=1,
           mobile=True)
    p.wait_for("document.getElementById('canvas').width === 768 && "
               "document.getElementById('canvas').height === 1024", 5, "the canvas turned")
    time.sleep(0.5)
    p.screenshot(os.path.join(folder, "web-home-upright.png"))
    p.touch("touchStart", [(1, 940 * 768 / 1024, (768 - 710) * 1024 / 768)])
    time.sleep(0.05)
    p.touch("touchEnd", [])
    wait_scene(p, "StartupScreen")
    check(True, "upright, a touch lands where the button is drawn")
    return p


def damaged(browser, page_dir, folder):
    """A saved game that is not a store (here: cut short and scribbled on) is kept aside, said
    once, and the game starts afresh; a value failing its check reads as never saved."""
    server = serve(page_dir)  # an address of its own: a storage of its own
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    try:
        p = browser.new_page(W, H)
        p.call("Page.navigate", url=url)
        p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame")
        p.eval(f"localStorage.setItem('{STORE}', 'panda-st\\u0000ore 1 ???')")
        mark = p.event_count()
        p.call("Page.reload")
        p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame, damaged")
        time.sleep(0.5)
        said = [t for k, t in p.console(mark) if "damaged" in t]
        check(len(said) == 1, f"a damaged store is said once: {said}")
        check(p.eval(f"localStorage.getItem('{STORE}.damaged-1') !== null"),
              "the damaged store is kept aside")
        # One value scribbled on: it alone reads as never saved, the rest is kept.
        text = p.eval(f"localStorage.getItem('{STORE}')")
        rows = text.splitlines()
        check(any(r.endswith(" Scale_Ratio") for r in rows), "the launch saved afresh")
        rows = [r.replace(" 1 Ad_Gravity_Bottom", " 0 Ad_Gravity_Bottom") for r in rows]
        rows.append("i 00000000 999 Coins")
        p.eval(f"localStorage.setItem('{STORE}', {json.dumps(chr(10).join(rows))})")
        mark = p.event_count()
        p.call("Page.reload")
        p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30, "the first frame, scribbled")
        time.sleep(0.5)
        said = [t for k, t in p.console(mark) if "damaged value" in t]
        check(len(said) == 1 and "2 damaged" in said[0], f"damaged values are said once: {said}")
        after = store(p)
        check("Coins" not in after, "a value failing its check reads as never saved")
        return p
    finally:
        server.shutdown()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--keep", help="a folder to keep the screenshots in")
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.page, "panda.wasm")):
        print(f"FAIL the page is not built in {args.page} (scripts/web-build builds it)")
        return 1
    folder = args.keep or tempfile.mkdtemp(prefix="panda-web-test-")
    os.makedirs(folder, exist_ok=True)
    server = serve(args.page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = cdp.Browser(W, H)
    pages = []
    try:
        shots = Shots(folder)
        pages.append(journey(browser, url + "?steps", shots))
        pages.append(refused(browser, url, folder))
        pages.append(damaged(browser, args.page, folder))
        shots.compare(args.sim)
        for p in pages:
            errors = p.console(0, levels={"error", "exception", "assert"})
            check(not errors, f"no error in the console: {errors[:5]}")
    finally:
        browser.close()
        server.shutdown()
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
