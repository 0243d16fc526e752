#!/usr/bin/env python3
"""Prints bench/run's table from the benchmarks' JSON and the whole-process timings.

Usage: report.py OUT_DIR CORES CPUS LOAD
"""
import json
import os
import re
import statistics
import sys

out, cores, cpus, load = sys.argv[1:5]


def load_json(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [b for b in json.load(f).get("benchmarks", []) if "error_occurred" not in b]


def unit_scale(b):
    return {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]


def us(b):
    return b["real_time"] * unit_scale(b)


def fmt(v, digits=1):
    return "–" if v is None else f"{v:.{digits}f}"


def mark(ok):
    return "met" if ok else "**not met**"


print(f"Release build, pinned to CPUs {cpus} of a {cores}-core machine, load {load}.\n")

# ---- Frame logic ----
print("### Frame logic of each scene in its busiest state (headless)\n")
print("Budget: at most 20 µs a frame and at least 1000× real time.\n")
print("| state | µs a frame | worst frame µs | × real time | draw commands | budget |")
print("|---|---:|---:|---:|---:|---|")
for b in load_json("scenes"):
    name = b["name"].split("/iterations")[0].replace("BM_Scene/", "")
    t = us(b)
    x = b.get("x_realtime", 0)
    print(f"| {name} | {fmt(t)} | {fmt(b.get('worst_frame_us', 0), 0)} | {x:.0f} | "
          f"{b.get('draw_commands', 0):.0f} | {mark(t <= 20 and x >= 1000)} |")

# ---- Drawing ----
drawing = {}
for b in load_json("drawing"):
    kind, row = b["name"].split("/", 1)
    drawing.setdefault(row, {})[kind] = b
if drawing:
    print("\n### Drawing one frame of each state\n")
    print("Budget on the software renderer: 4 ms a frame at rest, 8 ms while a child plays "
          "(washing, petting, swiping, a trick's taps and strokes). Accelerated: the hidden "
          "window's GL renderer (under Xvfb, Mesa's llvmpipe on the CPU).\n")
    print("| state | software ms | SDL calls | accelerated ms | SDL calls | budget |")
    print("|---|---:|---:|---:|---:|---|")
    def draw_limit(row):
        busy = any(w in row for w in ("washing", "petting", "swiping", "taps", "strokes"))
        return 8 if busy else 4

    for row, kinds in drawing.items():
        sw, gl = kinds.get("BM_DrawSoftware"), kinds.get("BM_DrawAccelerated")
        cells = []
        for b in (sw, gl):
            cells += [fmt(us(b) / 1e3, 2), f"{b.get('geometry_calls', 0):.0f}"] if b else ["–", "–"]
        limit = draw_limit(row)
        verdict = f"≤ {limit} ms: " + mark(sw is not None and us(sw) / 1e3 <= limit)
        print(f"| {row} | " + " | ".join(cells) + f" | {verdict} |")
    worst = max((us(k["BM_DrawSoftware"]) / 1e3, r) for r, k in drawing.items()
                if "BM_DrawSoftware" in k)
    print(f"\nBusiest on software: {worst[1]}, {worst[0]:.2f} ms against its "
          f"{draw_limit(worst[1])} ms: {mark(worst[0] <= draw_limit(worst[1]))}.")

# ---- Sprites ----
# sprites.txt: "renderer count turned testsprite2's-fps frames" a row; ours in
# sprites_RENDERER-COUNT-TURNED.json, two runs of those frames, the better.
rows = {}
path = os.path.join(out, "sprites.txt")
if os.path.exists(path):
    for line in open(path):
        f = line.split()
        if len(f) != 5:
            continue
        renderer, n, turned = f[0], int(f[1]), f[2] == "1"
        theirs = None if f[3] == "-" else float(f[3])
        runs = load_json(f"sprites_{renderer}-{n}-{f[2]}")
        fps = [b["fps"] for b in runs if "fps" in b and b.get("run_type") != "aggregate"]
        rows[(renderer, n, turned)] = (max(fps) if fps else None, theirs, int(f[4]))
for renderer, title in (("software", "software renderer"),
                        ("opengl", "accelerated renderer: OpenGL, here Mesa's llvmpipe")):
    if not any(k[0] == renderer for k in rows):
        continue
    print(f"\n### Sprite throughput beside SDL's testsprite2 ({title}, 1024×768)\n")
    print("Frames a second, more is better, each side run in turn for the same number of frames "
          "(testsprite2's in its better 5 s window; ours the better of two runs). Turned: ours "
          "turn every sprite; testsprite2 cannot turn them, so its geometry mode "
          "(`--use-rendergeometry mode2`, four triangles a sprite) stands beside.\n")
    print("| sprites | ours upright | testsprite2 | ratio | ours turned | testsprite2 geometry "
          "| ratio | budget |")
    print("|---:|---:|---:|---:|---:|---:|---:|---|")
    for n in sorted({k[1] for k in rows if k[0] == renderer}):
        cells, ok = [], True
        for turned in (False, True):
            a, b_, _ = rows.get((renderer, n, turned), (None, None, 0))
            r = a / b_ if a is not None and b_ else None
            ok = ok and r is not None and r >= 1.0
            cells += [fmt(a), fmt(b_), fmt(r, 2)]
        print(f"| {n} | " + " | ".join(cells) + f" | ≥ 1.0: {mark(ok)} |")

# ---- Scaling ----
scaling = load_json("scaling")
if scaling:
    rows = {}
    for b in scaling:
        name = b["name"]
        if name.endswith("_RMS"):
            continue
        base, _, n = name.rpartition("/")
        if name.endswith("_BigO"):
            rows.setdefault(name[:-5].replace("BM_", ""), {})["fit"] = (
                f"{b.get('cpu_coefficient', 0):.3g} {b.get('big_o', '')}")
        elif n.isdigit():
            rows.setdefault(base.replace("BM_", ""), {})[int(n)] = us(b)
    print("\n### The engine's scaling rows (µs for the whole row's work)\n")
    print("Growth: the time at N = 10 000 over the time at N = 1000; 10 is linear, 100 "
          "quadratic.\n")
    ns = sorted({n for r in rows.values() for n in r if isinstance(n, int)})
    print("Budget: growth at most 12.\n")
    print("| row | " + " | ".join(f"N={n}" for n in ns) + " | growth | budget |")
    print("|---|" + "---:|" * len(ns) + "---:|---|")
    for name, r in rows.items():
        growth = r.get(10000, 0) / r[1000] if r.get(1000) else None
        print(f"| {name} | " + " | ".join(fmt(r.get(n), 2) for n in ns) +
              f" | {r.get('fit') or fmt(growth)} | {mark(growth is not None and growth <= 12)} |")

# ---- Store ----
store = load_json("store")
if store:
    print("\n### Store flushes\n")
    print("Budget: no frame's store work over 0.1 ms (the writer thread commits), and 60 frames a "
          "second while the game saves on a disk whose sync takes 50 ms. Disk /0: the temporary "
          "folder's; /1: memory; /2: 50 ms a sync. The longest call is often one preemption of "
          "a loaded machine: the budget is judged on the 99th percentile.\n")
    print("| benchmark | µs a call | 99 % under µs | longest µs | budget |")
    print("|---|---:|---:|---:|---|")
    frames = []
    for b in store:
        if b["name"].startswith("BM_FramesWhileSaving"):
            frames.append(b)
            continue
        p99 = b.get("flush_p99_us")
        verdict = "–" if p99 is None else mark(p99 <= 100)
        print(f"| {b['name'].replace('BM_', '')} | {fmt(us(b))} | {fmt(p99)} | "
              f"{fmt(b.get('flush_longest_us'), 0)} | {verdict} |")
    if frames:
        print("\nThe home screen at 60 frames a second, saving twice a second on the 50 ms-sync "
              "disk (300 frames):\n")
        print("| store | frames over 1/60 s | longest frame ms | a frame's store work, 99 % "
              "under µs | longest µs | budget |")
        print("|---|---:|---:|---:|---:|---|")
        for b in frames:
            writer = b["name"].split("/")[1] == "1"
            over = b.get("frames_over_16ms")
            longest = b.get("store_longest_us")
            ok = over == 0 and longest is not None and longest <= 100
            print(f"| {'writer thread' if writer else 'each flush waits for its commit (before)'} "
                  f"| {fmt(over, 0)} | {fmt(b.get('longest_frame_ms'))} | "
                  f"{fmt(b.get('store_p99_us'))} | {fmt(longest)} | "
                  f"{mark(ok) if writer else '–'} |")

# ---- Whole processes ----
runs = {}
path = os.path.join(out, "process.txt")
if os.path.exists(path):
    for line in open(path):
        f = line.split()
        if len(f) == 3 and f[0] in ("start_software", "start_gpu", "play_software", "play_gpu",
                                    "round_headless", "tour_software"):
            runs.setdefault(f[0], []).append((float(f[1]), float(f[2]) / 1024))
if runs:
    def med(name, i):
        v = [r[i] for r in runs.get(name, [])]
        return statistics.median(v) if v else None

    def peak(name):
        v = [r[1] for r in runs.get(name, [])]
        return max(v) if v else None

    print("\n### Whole processes (medians; peak memory: the largest run)\n")
    print("| figure | value | budget |")
    print("|---|---:|---|")
    def first_frame(name):
        path = os.path.join(out, name + ".out")
        if not os.path.exists(path):
            return None
        v = [float(line.split()[4]) for line in open(path) if "first frame shown" in line]
        return statistics.median(v) if v else None

    f = first_frame("start_software")
    print(f"| cold start to the first frame shown, `panda-play --software --frames 1` (from "
          f"main) | {fmt(f, 0)} ms | ≤ 150 ms: {mark(f is not None and f <= 150)} |")
    s = med("start_software", 0)
    print(f"| the same process from exec to exit (the quit's store flush included) | "
          f"{fmt(s and s * 1e3, 0)} ms | |")
    f = first_frame("start_gpu")
    g = med("start_gpu", 0)
    print(f"| the GPU path: first frame shown; exec to exit | {fmt(f, 0)} ms; "
          f"{fmt(g and g * 1e3, 0)} ms | |")
    p = peak("play_software")
    print(f"| peak memory, `panda-play --software`, 5 s in the room | {fmt(p)} MiB | "
          f"≤ 60 MiB: {mark(p is not None and p <= 60)} |")
    p = peak("play_gpu")
    print(f"| peak memory, `panda-play` on the GPU path, 5 s in the room | {fmt(p)} MiB | "
          f"≤ 80 MiB: {mark(p is not None and p <= 80)} |")
    r = med("round_headless", 0)
    virtual = 72.2  # bench/round.sim: 9.2 s to the round, 60 s of it, 3 s of its board
    print(f"| a full 60 s dust remove round headless (`panda-sim bench/round.sim`, "
          f"{virtual} s of game time) | {fmt(r, 3)} s, {fmt(r and virtual / r, 0)}× real time | |")
    p = peak("round_headless")
    print(f"| peak memory, panda-sim over that round | {fmt(p)} MiB | "
          f"≤ 30 MiB: {mark(p is not None and p <= 30)} |")
    p = peak("tour_software")
    print(f"| peak memory, `panda-play --software --tour 2`, every scene in turn | {fmt(p)} MiB | "
          f"≤ 60 MiB: {mark(p is not None and p <= 60)} |")


# ---- The web page ----
path = os.path.join(out, "web.json")
web = json.load(open(path)) if os.path.exists(path) and os.path.getsize(path) else None
if web:
    print("\n### The web page in headless chromium (software GL), beside the desktop build\n")
    print("Chromium pinned to the same CPUs, its WebGL drawn by SwiftShader on the CPU; the page "
          "served from this machine. Frame logic in a row: frames with nothing drawn, as the "
          "headless benchmarks above time them (at rest 1200 after 600 to warm up; the wash's "
          "first 10 s). Frame intervals: between the display frames the page drew for (its "
          "animation frames' time, so a missed refresh shows as 33 ms); a frame redraws only "
          "what changed since the last.\n")
    print("| figure | web page | desktop build | budget |")
    print("|---|---:|---:|---|")
    f = web.get("load_to_first_frame_ms")
    print(f"| page load to the first frame (median of {len(web.get('load_to_first_frame_all_ms', []))}) "
          f"| {fmt(f, 0)} ms | | ≤ 1500 ms: {mark(f is not None and f <= 1500)} |")
    d = web.get("downloaded_bytes")
    mb = d / 1e6 if d else None
    print(f"| everything the page downloads | {fmt(mb, 2)} MB | | ≤ 12 MB: "
          f"{mark(mb is not None and mb <= 12)} |")
    native = {b["name"].split("/iterations")[0].replace("BM_Scene/", ""): us(b)
              for b in load_json("scenes")}
    r = web.get("reference_clear", {})
    if r:
        print(f"| for scale: a page that only clears a 1024 x 768 WebGL canvas, 95th percentile "
              f"of the interval ({r.get('frames', 0)} frames, mean "
              f"{fmt(r.get('interval_mean_ms'))} ms) | {fmt(r.get('interval_p95_ms'))} ms | | |")
    for state, row in (("home_rest", "Home/rest"), ("home_wash", "Home/washing_first_10s")):
        w = web.get(state, {})
        label = "at rest" if state == "home_rest" else "while washing"
        logic, n = w.get("logic_loop_us"), native.get(row)
        ok = logic is not None and n is not None and logic <= 2 * n
        ratio = f" ({logic / n:.1f}×)" if logic and n else ""
        print(f"| home screen {label}: frame logic a frame | {fmt(logic)} µs{ratio} | "
              f"{fmt(n)} µs ({row}) | ≤ 2× the desktop: {mark(ok)} |")
        gap = w.get("interval_p95_ms")
        redrawn = w.get("redrawn_mean")
        share = f", {100 * redrawn:.0f}% of the canvas redrawn a frame" if redrawn is not None else ""
        print(f"| home screen {label}: frames, 95th percentile of the interval "
              f"({w.get('frames', 0)} frames, mean {fmt(w.get('interval_mean_ms'))} ms, "
              f"{w.get('missed', '?')} refreshes missed{share}) | "
              f"{fmt(gap)} ms | | ≤ 16.7 ms: {mark(gap is not None and gap <= 16.7 + 0.05)} |")
        print(f"| home screen {label}: the game's work a frame, 95th percentile (logic and WebGL "
              f"calls; of it drawing, mean {fmt(w.get('draw_mean_ms'), 2)} ms) | "
              f"{fmt(w.get('work_p95_ms'), 2)} ms | | ≤ 16.7 ms: "
              f"{mark(w.get('work_p95_ms') is not None and w['work_p95_ms'] <= 16.7)} |")
# ---- The room in the window, scene changes, every scene's worst frame ----
path = os.path.join(out, "room_window.txt")
if os.path.exists(path):
    figures = {}
    for line in open(path):
        for what in ("drawing", "whole frame"):
            if line.startswith(what):
                figures[what] = {k: float(v) for k, v in
                                 re.findall(r"(mean|median|p95|max) ([0-9.]+) ms", line)}
    d, w = figures.get("drawing"), figures.get("whole frame")
    if d and w:
        print("\n### The room at rest in the window (`panda-play --software --bench-frames 600`)\n")
        print("| figure | median ms | p95 ms | worst ms | budget |")
        print("|---|---:|---:|---:|---|")
        print(f"| the frame rasterised (SDL draws inside the present) | {fmt(d.get('median'), 2)} | "
              f"{fmt(d.get('p95'), 2)} | {fmt(d.get('max'), 2)} | ≤ 4 ms: "
              f"{mark(d.get('median', 99) <= 4)} |")
        print(f"| the whole frame, timers to swap | {fmt(w.get('median'), 2)} | {fmt(w.get('p95'), 2)} | "
              f"{fmt(w.get('max'), 2)} | worst ≤ 16.7 ms: {mark(w.get('max', 99) <= 1000 / 60)} |")
path = os.path.join(out, "tour_software.out")
if os.path.exists(path):
    tour = [line.split("tour ", 1)[1] for line in open(path) if "panda-play: tour " in line]
    if tour:
        print("\n### Every scene in the window, each change timed from the ask to its first frame "
              "(`panda-play --software --tour 2`)\n")
        print("Budget: no frame over 16.7 ms from the tap on: the asking frame (the tap's, which "
              "builds the scene), the first frame of the new scene and every one after.\n")
        print("| scene | change ms | asking frame ms | first frame ms | median frame ms | "
              "worst frame ms | frames over 16.7 ms | budget |")
        print("|---|---:|---:|---:|---:|---:|---:|---|")
        for line in tour:
            name, rest = line.split(":", 1)
            nums = [x.strip() for x in rest.split(",")]
            change = float(nums[0].split()[1])
            median = float(nums[1].split()[1])
            worst = float(nums[2].split()[1])
            over = nums[3].split(" of ")[0]
            first = re.search(r"first frame ([0-9.]+) ms", rest)
            asking = re.search(r"asking frame ([0-9.]+) ms", rest)
            print(f"| {name} | {change:.1f} | {asking.group(1) if asking else '–'} | "
                  f"{first.group(1) if first else '–'} | {median:.2f} | {worst:.1f} | {over} | "
                  f"{mark(worst <= 1000 / 60)} |")
    boxes = os.path.join(out, "language_box.txt")
    box = [float(m.group(1)) for line in (open(boxes) if os.path.exists(boxes) else [])
           if (m := re.search(r"language box: first opening frame ([0-9.]+) ms", line))]
    if box:
        print(f"\nThe title's language box, its first opening (`--tour 1 --language-box`: halfway "
              f"through the title's stay, as its button opens it): {box[0]:.1f} ms, ≤ 16.7 ms: "
              f"{mark(box[0] <= 1000 / 60)}.")
