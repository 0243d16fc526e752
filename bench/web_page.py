#!/usr/bin/env python3
"""The web page's figures in headless chromium (software GL), as JSON on standard output: page
load to the first frame, what the page downloads, and the home screen's frames at rest and while
washing: the intervals between frames, the game's work a frame (logic and drawing) and its
drawing, and the frame logic alone as the headless benchmarks time it (600 frames in a row with
nothing drawn: logic_loop_us).

usage: web_page.py PAGE_DIR [--cpus LIST] [--loads N]"""

import argparse
import functools
import http.server
import json
import math
import os
import shutil
import statistics
import tempfile
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402


class Quiet(http.server.SimpleHTTPRequestHandler):
    """Serves the page cross-origin isolated, so the page's clock is fine enough (a few
    microseconds instead of a tenth of a millisecond) to time one frame's logic."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, *a):
        pass


def tap(p, x, y):
    p.touch("touchStart", [(1, x, 768 - y)])
    time.sleep(0.05)
    p.touch("touchEnd", [])


def p95(v):
    v = sorted(v)
    return v[min(len(v) - 1, int(len(v) * 0.95))] if v else None


def frames(p, since):
    """The frames since a count: the intervals between the display frames they were drawn for
    (the time of each animation frame, so a frame missed shows as an interval of two refreshes),
    the game's work a frame, its drawing, and the share of the canvas drawn anew."""
    w = p.eval("JSON.stringify({shown: pandaWeb.shown, at: pandaWeb.at, work: pandaWeb.work, "
               "draw: pandaWeb.draw, redrawn: pandaWeb.redrawn, n: pandaWeb.frames, "
               "pixels: document.getElementById('canvas').width * "
               "document.getElementById('canvas').height})")
    w = json.loads(w)
    keep = max(0, len(w["at"]) - (w["n"] - since))
    shown, at = w["shown"][keep:], w["at"][keep:]
    work, draw, redrawn = w["work"][keep:], w["draw"][keep:], w["redrawn"][keep:]
    gaps = [b - a for a, b in zip(shown, shown[1:])]
    ended = [b - a for a, b in zip(at, at[1:])]
    logic = [a - b for a, b in zip(work, draw)]
    return {
        "frames": len(at), "interval_p95_ms": p95(gaps),
        "interval_mean_ms": statistics.mean(gaps) if gaps else None,
        "missed": sum(1 for g in gaps if g > 1.5 * 1000 / 60),
        "work_end_interval_p95_ms": p95(ended),
        "work_p95_ms": p95(work), "work_mean_ms": statistics.mean(work) if work else None,
        "draw_mean_ms": statistics.mean(draw) if draw else None,
        "logic_mean_us": 1000 * statistics.mean(logic) if logic else None,
        "redrawn_mean": statistics.mean(redrawn) / w["pixels"] if redrawn else None,
    }


# A page that only clears a 1024 x 768 WebGL canvas each frame: what the browser itself costs a
# frame on the same CPUs, beside which the game's frames are read.
REFERENCE = """<!doctype html><html><body style="margin:0"><canvas id="c"
style="width:100vw;height:100vh;display:block"></canvas><script>
const c = document.getElementById('c'); c.width = 1024; c.height = 768;
const gl = c.getContext('webgl', {alpha: false, stencil: true, antialias: false});
window.at = [];
function frame(t) {
  gl.clearColor((at.length % 60) / 60, 0.5, 0.5, 1); gl.clear(gl.COLOR_BUFFER_BIT);
  at.push(performance.now()); requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>"""


def reference(browser, url):
    p = browser.new_page()
    p.call("Page.navigate", url=url)
    time.sleep(1)
    mark = p.eval("at.length")
    time.sleep(4)
    at = p.eval(f"at.slice({mark})")
    gaps = [b - a for a, b in zip(at, at[1:])]
    p.call("Page.close")
    return {"frames": len(at), "interval_p95_ms": p95(gaps),
            "interval_mean_ms": statistics.mean(gaps) if gaps else None}


def logic(p, rubbing):
    """The frame logic in a row. At rest after as many frames again to warm up (the browser
    compiles the hot parts of the program better once they have run); the wash from the soap's
    pick-up, its first 10 s, as the desktop's row times it."""
    if rubbing:
        return p.eval("Module._pe_web_bench_frames(600, 1)")
    p.eval("Module._pe_web_bench_frames(600, 0)")
    return p.eval("Module._pe_web_bench_frames(1200, 0)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("page")
    ap.add_argument("--cpus")
    ap.add_argument("--loads", type=int, default=5)
    args = ap.parse_args()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=args.page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    ref_dir = tempfile.mkdtemp(prefix="panda-web-reference-")
    with open(os.path.join(ref_dir, "index.html"), "w") as f:
        f.write(REFERENCE)
    ref_server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Quiet, directory=ref_dir))
    threading.Thread(target=ref_server.serve_forever, daemon=True).start()
    prefix = ("taskset", "-c", args.cpus) if args.cpus else ()
    out = {}
    browser = cdp.Browser(prefix=prefix)
    try:
        loads, sizes = [], []
        for _ in range(args.loads):
            p = browser.new_page()
            p.call("Network.setCacheDisabled", cacheDisabled=True)
            mark = p.event_count()
            p.call("Page.navigate", url=url)
            first = p.wait_for("window.pandaWeb && pandaWeb.firstFrameAt", 30)
            loads.append(first)
            time.sleep(0.5)
            sizes.append(sum(e["params"]["encodedDataLength"] for e in p.events(mark)
                             if e["method"] == "Network.loadingFinished"))
            p.call("Page.close")
        out["load_to_first_frame_ms"] = statistics.median(loads)
        out["load_to_first_frame_all_ms"] = loads
        out["downloaded_bytes"] = max(sizes)

        p = browser.new_page()
        p.call("Page.navigate", url=url)
        p.wait_for("window.pandaWeb && pandaWeb.frames > 0", 30)
        time.sleep(1)
        tap(p, 538, 203)
        time.sleep(3)
        tap(p, 641, 633)
        p.wait_for("pandaWeb.scene === 'HomeScreen'", 10)
        time.sleep(5)
        since = p.eval("pandaWeb.frames")
        time.sleep(5)
        out["home_rest"] = frames(p, since)
        out["home_rest"]["logic_loop_us"] = logic(p, 0)
        # The wash: the soap taken from its place and rubbed round the panda's belly.
        p.touch("touchStart", [(1, 927, 768 - 293)])
        for x, y in ((860, 300), (700, 300), (560, 280)):
            time.sleep(0.05)
            p.touch("touchMove", [(1, x, 768 - y)])
        time.sleep(0.3)
        wash_logic = logic(p, 1)
        since = p.eval("pandaWeb.frames")
        start = time.time()
        while time.time() - start < 5:
            a = (time.time() - start) * 2 * math.pi
            p.touch("touchMove", [(1, 516 + 90 * math.cos(a), 768 - (180 + 50 * math.sin(a)))])
            time.sleep(1 / 30)
        out["home_wash"] = frames(p, since)
        out["home_wash"]["logic_loop_us"] = wash_logic
        p.touch("touchEnd", [])
        p.call("Page.close")
        out["reference_clear"] = reference(
            browser, f"http://127.0.0.1:{ref_server.server_address[1]}/index.html")
    finally:
        browser.close()
        server.shutdown()
        ref_server.shutdown()
        shutil.rmtree(ref_dir, ignore_errors=True)
    json.dump(out, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
