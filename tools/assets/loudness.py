"""Programme loudness of a sound as a listener hears it: K-weighted, gated, in LUFS (ITU-R BS.1770).

sox applies the two K-weighting filters; the gating and the mean are done here. A clip shorter
than one 400 ms block (a click, a pop) is measured as one block over its whole sounding length.
"""
import array
import math
import os
import subprocess
import tempfile

BLOCK = 0.4          # gating block, seconds
STEP = 0.1           # blocks overlap by 75 %
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0
SILENT = 1e-3        # -60 dBFS: leading and trailing samples below it are not part of the sound


def _biquads(rate):
    """The two K-weighting stages as sox 'biquad' arguments for the sample rate."""
    # stage 1: the head's high shelf
    g, f0, q = 3.999843853973347, 1681.974450955533, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = [(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    # stage 2: the low cut
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    cut = [1.0, -2.0, 1.0, 1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]
    return [["biquad"] + ["%.12g" % v for v in stage] for stage in (shelf, cut)]


def _samples(path, rate, effects=()):
    if path.lower().endswith(".mp3"):
        # sox in Debian reads no MP3 without an extra package: lame decodes it as a player would
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "decoded.wav")
            subprocess.run(["lame", "--quiet", "--decode", path, wav], check=True)
            return _samples(wav, rate, effects)
    cmd = ["sox", "-R", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-r", str(rate), "-"]
    for e in effects:
        cmd += e
    raw = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    out = array.array("f")
    out.frombytes(raw[:len(raw) // 4 * 4])
    return out


def _sounding(plain):
    """(first, end) sample indexes of the sound between its silent ends."""
    first = next((i for i, v in enumerate(plain) if abs(v) >= SILENT), len(plain))
    end = len(plain)
    while end > first and abs(plain[end - 1]) < SILENT:
        end -= 1
    return first, end


def lufs(path, rate=22050):
    """Integrated loudness of a sound file (any format sox reads); -inf for silence."""
    plain = _samples(path, rate)
    first, end = _sounding(plain)
    if end <= first:
        return float("-inf")
    weighted = _samples(path, rate, _biquads(rate))[first:end]
    n = len(weighted)
    block, step = int(BLOCK * rate), int(STEP * rate)
    if n < block:
        energies = [math.fsum(v * v for v in weighted) / n]
    else:
        # mean squares of 100 ms steps, then of every 400 ms block made of four of them
        parts = [math.fsum(v * v for v in weighted[i:i + step]) for i in range(0, n - step + 1, step)]
        per = block // step
        energies = [math.fsum(parts[i:i + per]) / (per * step) for i in range(0, len(parts) - per + 1)]

    def loud(e):
        return -0.691 + 10 * math.log10(e) if e > 0 else float("-inf")
    kept = [e for e in energies if loud(e) > ABSOLUTE_GATE]
    if not kept:
        return float("-inf")
    gate = loud(sum(kept) / len(kept)) + RELATIVE_GATE
    kept = [e for e in kept if loud(e) > gate]
    return loud(sum(kept) / len(kept))


def peak_db(path, rate=22050):
    plain = _samples(path, rate)
    top = max((abs(v) for v in plain), default=0.0)
    return 20 * math.log10(top) if top > 0 else float("-inf")
