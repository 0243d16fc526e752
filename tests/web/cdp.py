"""A small driver of Debian's chromium through its DevTools protocol (websocket): start a headless
browser with a profile of its own, open a page, send commands, keep the console and the events."""

import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

CHROMIUM = os.environ.get("PANDA_CHROMIUM", "/usr/bin/chromium")


class Browser:
    def __init__(self, width=1024, height=768, extra_flags=(), prefix=()):
        self.profile = tempfile.mkdtemp(prefix="panda-web-chromium-")
        flags = [
            CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-extensions", "--mute-audio",
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--autoplay-policy=user-gesture-required",
            f"--window-size={width},{height}", "--remote-debugging-port=0",
            f"--user-data-dir={self.profile}", *extra_flags, "about:blank",
        ]
        if os.getuid() == 0:
            flags.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen([*prefix, *flags], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not (os.path.exists(port_file) and len(open(port_file).read().split()) >= 2):
            if time.time() > deadline or self.proc.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.lock = threading.Lock()
        self.replies = {}
        self.events = []
        self.cond = threading.Condition(self.lock)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                msg = json.loads(self.ws.recv())
            except Exception:
                with self.cond:
                    self.cond.notify_all()
                return
            with self.cond:
                if "id" in msg:
                    self.replies[msg["id"]] = msg
                else:
                    self.events.append(msg)
                self.cond.notify_all()

    def send(self, method, session=None, timeout=60, **params):
        with self.lock:
            self.next_id += 1
            mid = self.next_id
        msg = {"id": mid, "method": method, "params": params}
        if session:
            msg["sessionId"] = session
        self.ws.send(json.dumps(msg))
        deadline = time.time() + timeout
        with self.cond:
            while mid not in self.replies:
                left = deadline - time.time()
                if left <= 0:
                    raise TimeoutError(method)
                self.cond.wait(left)
            reply = self.replies.pop(mid)
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def new_page(self, width=1024, height=768):
        target = self.send("Target.createTarget", url="about:blank")["targetId"]
        session = self.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, session)
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Log.enable")
        page.call("Network.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        return page

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.mark = 0

    def call(self, method, **params):
        return self.browser.send(method, session=self.session, **params)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def events(self, since=0):
        with self.browser.lock:
            return [e for e in self.browser.events[since:] if e.get("sessionId") == self.session]

    def event_count(self):
        with self.browser.lock:
            return len(self.browser.events)

    def console(self, since=0, levels=None):
        """Console lines (type, text) since an event mark."""
        out = []
        for e in self.events(since):
            if e["method"] == "Runtime.consoleAPICalled":
                p = e["params"]
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
                out.append((p["type"], text))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append(("exception", d.get("exception", {}).get("description", d.get("text"))))
            elif e["method"] == "Log.entryAdded":
                out.append((e["params"]["entry"]["level"], e["params"]["entry"]["text"]))
        return [o for o in out if levels is None or o[0] in levels]

    def wait_for(self, expression, timeout=20, what=None):
        deadline = time.time() + timeout
        while True:
            v = self.eval(expression)
            if v:
                return v
            if time.time() > deadline:
                raise TimeoutError(what or expression)
            time.sleep(0.05)

    def screenshot(self, path):
        import base64
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # ---- input (CSS pixels of the page, origin top left) ----
    def mouse(self, kind, x, y, button="left", modifiers=0):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=0 if kind == "mouseReleased" else (1 if button == "left" else 2),
                  clickCount=1, modifiers=modifiers)

    def touch(self, kind, points):
        """points: [(id, x, y)]; kind touchStart, touchMove, touchEnd, touchCancel."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, x, y in points])

    def key(self, key, code=None, vk=0, kind="both"):
        base = {"key": key, "code": code or key, "windowsVirtualKeyCode": vk}
        if kind in ("both", "down"):
            self.call("Input.dispatchKeyEvent", type="keyDown", **base)
        if kind in ("both", "up"):
            self.call("Input.dispatchKeyEvent", type="keyUp", **base)
