"""Voice lines (festival with its HTS voice, shaped by sox), effects and music (sox synth), levelled
to one loudness and encoded as small mono MP3s (lame)."""
import concurrent.futures
import os
import re
import shutil
import subprocess
import tempfile
import wave

import loudness
from registry import sound, SOUNDS

RATE = 22050
LENGTHS = {}   # name -> seconds, filled by write_all (read by the manifest)
MEASURED = {}  # name -> (kind, seconds, LUFS, peak dBFS) of the shipped MP3, filled by write_all

# Every voice line and effect is levelled to TARGET; the shipped files lie within BAND of it.
# The music plays under everything, so it sits lower.
TARGET = -16.0
BAND = 1.0
MUSIC_TARGET = -22.0
VOICE = "voice_cmu_us_slt_arctic_hts"
# The character: a little higher and brighter than the reader, lows cut, evened out.
VOICE_SHAPE = ["highpass", "90", "pitch", "300", "equalizer", "3200", "1.2q", "3",
               "compand", "0.01,0.25", "6:-40,-30,-20,-12,0,-6", "0", "-90", "0.02"]

# Words in file names that are spelt for the ear of whoever recorded them.
SPOKEN = {"tottly": "totally", "genious": "genius", "indecation": "indication", "diffrent": "different",
          "jurms": "germs", "vice": "voice", "oddin": "odd one", "hmmm": "hmm", "aww": "aw"}

VOICES = [
    "a aw it's not that way", "apply the soap", "aw what are you doing", "aww that must be delicious",
    "aww the fruit seems to be fresh", "aww the panda is dirty", "aww the panda is missing you", "come back",
    "hey he is enjoying that 1", "hey very good keep doing it", "hurry up and continue", "i'm sure the panda is enjoying",
    "let's feed something", "let's play some music for the panda", "let's play some tricks with panda", "lovely",
    "mini games", "ok you did a great job", "panda would be loving them", "see the indication properly", "so smart",
    "that's not correct", "that's wrong", "the panda is loving it", "the panda is tottly clean now",
    "the panda would be loving it", "wow lovely fresh fruits", "wow so smart", "wow tasty hmmm so fresh and good",
    "wow the panda is clean now", "wow you're fabulous", "you genious", "you going in a  wrong direction",
    "kiwozi", "jurms", "diffrent_first", "oddin", "Number_first", "ant_tap", "wrong_basket",
    "ANIMAL_VICE_1", "ANIMAL_VICE_2", "diffrent_right_1", "diffrent_right_2", "diffrent_wrong_1", "diffrent_wrong_2",
    "Number_Right_1", "Number_Right_2", "Number_Wrong_1", "Number_Wrong_2", "fruits_wrong_1", "fruits_wrong_2",
]


# What a line says where its file's name is shorthand (the minigames' openings and answers) or
# where punctuation gives the voice its tune; every other line says the words of its name.
LINES = {
    "a aw it's not that way": "Aw, it's not that way.",
    "aww that must be delicious": "Aw, that must be delicious!",
    "aww the fruit seems to be fresh": "Aw, the fruit seems to be fresh!",
    "aww the panda is dirty": "Aw, the panda is dirty!",
    "aww the panda is missing you": "Aw, the panda is missing you!",
    "aw what are you doing": "Aw, what are you doing?",
    "come back": "Come back!",
    "hey he is enjoying that 1": "Hey, he is enjoying that!",
    "hey very good keep doing it": "Hey, very good! Keep doing it!",
    "hurry up and continue": "Hurry up, and continue!",
    "i'm sure the panda is enjoying": "I'm sure the panda is enjoying it!",
    "let's feed something": "Let's feed something!",
    "let's play some music for the panda": "Let's play some music for the panda!",
    "let's play some tricks with panda": "Let's play some tricks with panda!",
    "lovely": "Lovely!",
    "mini games": "Mini games!",
    "ok you did a great job": "OK, you did a great job!",
    "panda would be loving them": "Panda would be loving them!",
    "so smart": "So smart!",
    "that's not correct": "That's not correct.",
    "that's wrong": "That's wrong.",
    "the panda is loving it": "The panda is loving it!",
    "the panda is tottly clean now": "The panda is totally clean now!",
    "the panda would be loving it": "The panda would be loving it!",
    "wow lovely fresh fruits": "Wow! Lovely fresh fruits!",
    "wow so smart": "Wow, so smart!",
    "wow tasty hmmm so fresh and good": "Wow, tasty! Mmm, so fresh and good!",
    "wow the panda is clean now": "Wow, the panda is clean now!",
    "wow you're fabulous": "Wow, you're fabulous!",
    "you genious": "You genius!",
    "you going in a  wrong direction": "You're going in a wrong direction.",
    "kiwozi": "Kee woh zee!",
    "jurms": "Catch the germs!",
    "diffrent_first": "Find the pairs!",
    "oddin": "Find the odd one!",
    "Number_first": "Count the fruits!",
    "ant_tap": "Tap the bees!",
    "wrong_basket": "Oops! Wrong basket.",
    "ANIMAL_VICE_1": "Listen to the animals!",
    "ANIMAL_VICE_2": "Sing with the animals!",
    "diffrent_right_1": "Yes! That one is different!",
    "diffrent_right_2": "Well done, you found it!",
    "diffrent_wrong_1": "No, that one is the same.",
    "diffrent_wrong_2": "Try again!",
    "Number_Right_1": "Right number!",
    "Number_Right_2": "Yes, that's the number!",
    "Number_Wrong_1": "Wrong number.",
    "Number_Wrong_2": "Oops, count again!",
    "fruits_wrong_1": "Wrong fruit.",
    "fruits_wrong_2": "Oops, not that fruit!",
}


def line_text(stem):
    return LINES.get(stem) or spoken_words(stem).capitalize() + "."


def spoken_words(stem):
    """The words a voice file's name says: separators become blanks, a trailing take number goes."""
    words = re.sub(r"[_\s]+", " ", stem).strip().lower().split(" ")
    if len(words) > 1 and words[-1].isdigit():
        words = words[:-1]
    return " ".join(SPOKEN.get(w, w) for w in words)


def note_freq(name):
    """'C5', 'F#4' -> Hz."""
    m = re.fullmatch(r"([A-G])(#?)(\d)", name)
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[m.group(1)] + (1 if m.group(2) else 0)
    semis += (int(m.group(3)) - 4) * 12
    return 440.0 * 2 ** (semis / 12)


# A recipe is a list of steps; each step is sox synth arguments for one segment, or
# ("rest", seconds). Segments are joined end to end.
def tone(dur, wave_, freq, *effects):
    return ["synth", "%.3f" % dur, wave_, str(freq)] + list(effects)


def notes(seq, wave_="triangle", dur=0.09, last=0.25, vol="0.8"):
    steps = []
    for i, n in enumerate(seq):
        d = last if i == len(seq) - 1 else dur
        steps.append(tone(d, wave_, "%.2f" % note_freq(n), "fade", "q", "0.005", "%.3f" % d, "%.3f" % (d * 0.6), "vol", vol))
    return steps


def fade(d, out=None):
    return ["fade", "q", "0.005", "%.3f" % d, "%.3f" % (out if out is not None else d * 0.5)]


EFFECTS = {
    "OTHER  BUTTON": ("button press: a bubbly pop", [tone(0.12, "sine", "500-1500") + fade(0.12, 0.07) + ["vol", "0.9"]]),
    "other button": ("button press: a soft tick", [tone(0.07, "triangle", "1700") + fade(0.07, 0.05) + ["vol", "0.7"]]),
    "PLAY BUTTON": ("play: a rising chime", notes(["C5", "E5", "G5", "C6"], dur=0.08, last=0.3)),
    "View 1  emotion": ("panda: sleepy hum sliding down", [tone(0.45, "sine", "700-420") + ["tremolo", "8", "40"] + fade(0.45)]),
    "View 2  emotion": ("panda: happy warble up", [tone(0.2, "sine", "500-800") + ["tremolo", "14", "50"] + fade(0.2, 0.05),
                                                   tone(0.3, "sine", "700-1000") + ["tremolo", "14", "50"] + fade(0.3)]),
    "View 3  emotion": ("panda: a raspberry 'blep'", [tone(0.32, "square", "180") + ["tremolo", "30", "90", "lowpass", "1200"] + fade(0.32)
                                                     + ["vol", "0.6"]]),
    "View 5  emotion": ("panda: a little giggle", [tone(0.07, "sine", "800-1200") + fade(0.07, 0.03), ("rest", 0.04),
                                                   tone(0.07, "sine", "850-1250") + fade(0.07, 0.03), ("rest", 0.04),
                                                   tone(0.1, "sine", "900-1400") + fade(0.1, 0.06)]),
    "View 6  emotion": ("panda: a cheerful 'yay'", [tone(0.15, "sine", "600-900") + fade(0.15, 0.03),
                                                    tone(0.3, "sine", "900-1300") + ["tremolo", "10", "30"] + fade(0.3)]),
    "View 7  emotion": ("panda: a falling 'oh no'", [tone(0.55, "sine", "900-300") + ["tremolo", "6", "30"] + fade(0.55)]),
    "View 7  emotion eye close": ("panda: eyes closing, a short slide down", [tone(0.25, "sine", "800-500") + fade(0.25)]),
    "View 7  emotion eye open": ("panda: eyes opening, a short slide up", [tone(0.25, "sine", "500-800") + fade(0.25)]),
    "View 8  emotion jump": ("panda: a springy boing", [tone(0.3, "sine", "200-700") + ["tremolo", "20", "60"] + fade(0.3)]),
    "animal 1": ("singer 1, cat: meow", [tone(0.18, "sawtooth", "550-850") + ["lowpass", "2500"] + fade(0.18, 0.02),
                                        tone(0.35, "sawtooth", "850-500") + ["lowpass", "2500", "tremolo", "6", "20"] + fade(0.35)
                                        + ["vol", "0.7"]]),
    "animal 2": ("singer 2, dog: woof woof", [tone(0.15, "square", "190-120") + ["lowpass", "800"] + fade(0.15), ("rest", 0.1),
                                             tone(0.18, "square", "200-120") + ["lowpass", "800"] + fade(0.18)]),
    "animal 3": ("singer 3, duck: quack quack", [tone(0.16, "sawtooth", "420-300") + ["bandpass", "1000", "600", "tremolo", "40", "70"]
                                                + fade(0.16), ("rest", 0.08),
                                                tone(0.2, "sawtooth", "430-290") + ["bandpass", "1000", "600", "tremolo", "40", "70"]
                                                + fade(0.2)]),
    "animal 4": ("singer 4, cow: moo", [tone(0.9, "sawtooth", "165-120") + ["lowpass", "600", "tremolo", "4", "30"] + fade(0.9, 0.3)]),
    "snoring": ("sleep: a slow snore (played looping)", [tone(1.1, "pinknoise", "0") + ["lowpass", "500", "fade", "t", "0.5", "1.1", "0.4",
                                                                                          "vol", "0.5"],
                                                         tone(1.1, "brownnoise", "0") + ["lowpass", "300", "tremolo", "28", "70",
                                                                                         "fade", "t", "0.2", "1.1", "0.5"],
                                                         ("rest", 0.3)]),
    "soap rubb": ("washing: squeaky rub", [tone(0.35, "whitenoise", "0") + ["bandpass", "3000", "1500", "tremolo", "12", "80"]
                                          + fade(0.35) + ["vol", "0.4"],
                                          tone(0.12, "sine", "1500-2200") + fade(0.12) + ["vol", "0.5"]]),
    "win particle": ("sparkle: twinkling arpeggio", notes(["C6", "E6", "G6", "C7"], "sine", 0.07, 0.3, "0.6")),
    "win sparitcle": ("sparkle: a glittering run", notes(["G6", "E6", "C7", "G7"], "triangle", 0.06, 0.3, "0.5")),
    "fruit tap": ("fruit in the bowl: plop", [tone(0.12, "sine", "320-120") + fade(0.12)]),
    "touch tap": ("touch: short blip", [tone(0.05, "sine", "1000") + fade(0.05, 0.03)]),
    "button tap": ("answer button: click", [tone(0.05, "square", "900") + ["lowpass", "3000"] + fade(0.05, 0.03) + ["vol", "0.6"]]),
    "button tapBasket": ("basket fruit touched: boop", [tone(0.08, "sine", "500-700") + fade(0.08)]),
    "insect kill tap": ("bee tapped: pop", [tone(0.06, "whitenoise", "0") + ["lowpass", "2000"] + fade(0.06) + ["vol", "0.5"],
                                           tone(0.1, "sine", "600-150") + fade(0.1)]),
    "dust bin": ("germ in the bin: clunk", [tone(0.04, "whitenoise", "0") + ["lowpass", "1500"] + fade(0.04) + ["vol", "0.5"],
                                           tone(0.2, "triangle", "220-110") + fade(0.2)]),
    "flipCard": ("card turns: swish", [tone(0.18, "pinknoise", "0") + ["highpass", "2000"] + fade(0.18, 0.1) + ["vol", "0.7"]]),
    "wrong indecation": ("wrong: soft buzzer", [tone(0.35, "square", "180") + ["lowpass", "1500", "tremolo", "12", "50"] + fade(0.35)
                                               + ["vol", "0.5"]]),
    "Apple put in bag part": ("fruit into the basket: rustle and thump",
                              [tone(0.15, "pinknoise", "0") + ["lowpass", "1500"] + fade(0.15) + ["vol", "0.6"],
                               tone(0.15, "sine", "150-80") + fade(0.15)]),
    "ant_fast": ("bees: buzzing", [tone(1.2, "sawtooth", "220") + ["lowpass", "1500", "tremolo", "30", "60"] + fade(1.2, 0.3)
                                   + ["vol", "0.5"]]),
}
CHEERS = [["C5", "E5", "G5", "C6"], ["G5", "C6", "E6"], ["D5", "F#5", "A5", "D6"], ["C5", "D5", "E5", "G5", "C6"],
          ["E5", "G5", "B5", "E6"], ["F5", "A5", "C6", "F6"], ["A5", "C#6", "E6", "A6"]]
UH_OH = [("E4", "C4"), ("D4", "A3"), ("G4", "D4"), ("F4", "C4"), ("A4", "E4"), ("C5", "G4"), ("B4", "F4"), ("E4", "A3"), ("D5", "A4")]

# The title music: 16 beats at 120 bpm, ending on a rest so the loop's seam is soft.
MELODY = ["C5", "E5", "G5", "E5", "F5", "A5", "G5", "-", "E5", "G5", "C6", "G5", "F5", "E5", "D5", "-",
          "C5", "E5", "G5", "E5", "F5", "A5", "G5", "-", "A5", "G5", "F5", "D5", "E5", "D5", "C5", "-"]
BASS = ["C3", "F3", "G3", "C3", "C3", "F3", "G3", "C3"]


def register():
    for stem in VOICES:
        sound(stem + ".mp3", "voice: \"%s\"" % line_text(stem), ("voice", stem))
    for stem, (note, steps) in EFFECTS.items():
        sound(stem + ".mp3", note, ("steps", steps))
    for i, seq in enumerate(CHEERS, start=1):
        sound("correctSound%d.mp3" % i, "cheer %d: happy jingle" % i, ("steps", notes(seq, "triangle", 0.09, 0.35)))
    for i, (a, b) in enumerate(UH_OH, start=1):
        w = ["triangle", "square", "sine"][i % 3]
        steps = [tone(0.16, w, "%.2f" % note_freq(a)) + ["lowpass", "1800"] + fade(0.16, 0.04) + ["vol", "0.6"], ("rest", 0.04),
                 tone(0.3, w, "%.2f" % note_freq(b)) + ["lowpass", "1800"] + fade(0.3) + ["vol", "0.6"]]
        sound("incorrectSound%d.mp3" % i, "wrong answer %d: a gentle 'uh-oh'" % i, ("steps", steps))
    sound("LEVEL SCREEN.mp3", "background music: a cheerful 8 s loop", ("music", None))


def _run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _sox_segment(tmp, i, step):
    out = os.path.join(tmp, "seg%03d.wav" % i)
    if isinstance(step, tuple) and step[0] == "rest":
        _run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out, "trim", "0", "%.3f" % step[1]])
    else:
        _run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", out] + step)
    return out


def _render_steps(tmp, steps, out):
    segs = [_sox_segment(tmp, i, s) for i, s in enumerate(steps)]
    _run(["sox", "-R"] + segs + [out, "norm", "-1"])


def _render_voice(tmp, stem, out):
    raw = os.path.join(tmp, "raw.wav")
    text = os.path.join(tmp, "line.txt")
    with open(text, "w", encoding="utf-8") as f:
        f.write(line_text(stem) + "\n")
    _run(["text2wave", "-eval", "(%s)" % VOICE, "-o", raw, text])
    _run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", out] + VOICE_SHAPE +
         ["silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%", "reverse",
          "norm", "-3", "pad", "0.03", "0.08"])


def _render_music(tmp, out):
    beat = 0.25
    mel = []
    for n in MELODY:
        if n == "-":
            mel.append(("rest", beat))
        else:
            mel.append(tone(beat, "pluck", "%.2f" % note_freq(n)) + ["fade", "q", "0.005", "%.3f" % beat, "0.12", "vol", "0.7"])
    bass = [tone(1.0, "sine", "%.2f" % note_freq(n)) + ["fade", "q", "0.02", "1.0", "0.3", "vol", "0.5"] for n in BASS]
    m = os.path.join(tmp, "mel.wav")
    b = os.path.join(tmp, "bass.wav")
    os.makedirs(os.path.join(tmp, "m"))
    os.makedirs(os.path.join(tmp, "b"))
    _render_steps(os.path.join(tmp, "m"), mel, m)
    _render_steps(os.path.join(tmp, "b"), bass, b)
    _run(["sox", "-R", "-m", m, b, out, "norm", "-2"])


def _level(tmp, wav, target):
    """Gain (with sox's limiter) until the sound measures `target` LUFS; returns the new file."""
    cur = wav
    for i in range(4):
        err = target - loudness.lufs(cur)
        if abs(err) < 0.1:
            break
        nxt = os.path.join(tmp, "level%d.wav" % i)
        _run(["sox", "-R", cur, nxt, "gain", "-l", "%.2f" % err])
        cur = nxt
    return cur


def _make(args):
    name, recipe, out_dir, tmp_root = args
    tmp = tempfile.mkdtemp(dir=tmp_root)
    wav = os.path.join(tmp, "out.wav")
    kind, data = recipe
    if kind == "voice":
        _render_voice(tmp, data, wav)
    elif kind == "steps":
        _render_steps(tmp, data, wav)
    else:
        _render_music(tmp, wav)
    target = MUSIC_TARGET if kind == "music" else TARGET
    wav = _level(tmp, wav, target)
    with wave.open(wav) as w:
        seconds = w.getnframes() / w.getframerate()
    mp3 = os.path.join(out_dir, name)
    _run(["lame", "--quiet", "-m", "m", "-b", "32", "-q", "2", wav, mp3])
    # the encoder's band limit takes a little off: measure what ships and make up for it
    shipped = loudness.lufs(mp3)
    gain = 0.0
    for i in range(3):
        if abs(target - shipped) <= 0.3:
            break
        gain += target - shipped
        again = os.path.join(tmp, "again%d.wav" % i)
        _run(["sox", "-R", wav, again, "gain", "-l", "%.2f" % gain])
        _run(["lame", "--quiet", "-m", "m", "-b", "32", "-q", "2", again, mp3])
        shipped = loudness.lufs(mp3)
    shutil.rmtree(tmp)
    what = {"voice": "voice", "steps": "effect", "music": "music"}[kind]
    return name, seconds, (what, seconds, shipped, loudness.peak_db(mp3))


def write_all(out, jobs):
    tmp_root = tempfile.mkdtemp(prefix="panda-sounds-")
    try:
        work = [(n, r, out, tmp_root) for n, (_, r) in sorted(SOUNDS.items())]
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for name, seconds, measured in pool.map(_make, work):
                LENGTHS[name] = seconds
                MEASURED[name] = measured
    finally:
        shutil.rmtree(tmp_root, ignore_errors=True)
    report(out)


def report(out, here=os.path.dirname(os.path.abspath(__file__))):
    """Prints every file's loudness and writes them, with each file's digest, to loudness.tsv."""
    import hashlib
    rows = []
    for name in sorted(MEASURED, key=str.lower):
        what, seconds, lufs, peak = MEASURED[name]
        with open(os.path.join(out, name), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        rows.append((name, what, seconds, lufs, peak, digest))
        print("  %-7s %6.1f LUFS  peak %5.1f dBFS  %5.2f s  %s" % (what, lufs, peak, seconds, name))
    levelled = [r[3] for r in rows if r[1] != "music"]
    if levelled:
        print("sounds: voices and effects %.1f .. %.1f LUFS (band %.1f +- %.1f); music %s" % (
            min(levelled), max(levelled), TARGET, BAND,
            ", ".join("%.1f LUFS" % r[3] for r in rows if r[1] == "music")))
    with open(os.path.join(here, "loudness.tsv"), "w", encoding="utf-8") as f:
        f.write("# Loudness of every shipped sound (ITU-R BS.1770, gated), written by the generator.\n")
        f.write("# band\t%.1f\t%.1f\tvoices and effects: target and half-width, LU\n" % (TARGET, BAND))
        f.write("# music\t%.1f\n" % MUSIC_TARGET)
        f.write("# name\tkind\tseconds\tLUFS\tpeak dBFS\tsha256\n")
        for name, what, seconds, lufs, peak, digest in rows:
            f.write("%s\t%s\t%.3f\t%.2f\t%.2f\t%s\n" % (name, what, seconds, lufs, peak, digest))
