"""Particle descriptions: XML property lists in the format the engine's particle system reads."""
import os
import plistlib

from registry import particle, PARTICLES


def rgba(r, g, b, a):
    return [float(r), float(g), float(b), float(a)]


def desc(texture, max_particles, duration, rate, life, life_var, angle, angle_var, speed, speed_var,
         gravity=(0, 0), source_var=(0, 0), size=(30, 0), end_size=(-1, 0), start=rgba(1, 1, 1, 1),
         start_var=rgba(0, 0, 0, 0), end=rgba(1, 1, 1, 0), end_var=rgba(0, 0, 0, 0), spin=(0, 0), end_spin=(0, 0),
         additive=False):
    return {
        "texture": texture,
        "maxParticles": int(max_particles),
        "duration": float(duration),
        "emissionRate": float(rate),
        "lifespan": float(life), "lifespanVariance": float(life_var),
        "angle": float(angle), "angleVariance": float(angle_var),
        "speed": float(speed), "speedVariance": float(speed_var),
        "gravityX": float(gravity[0]), "gravityY": float(gravity[1]),
        "sourcePositionVarianceX": float(source_var[0]), "sourcePositionVarianceY": float(source_var[1]),
        "startSize": float(size[0]), "startSizeVariance": float(size[1]),
        "endSize": float(end_size[0]), "endSizeVariance": float(end_size[1]),
        "startColor": start, "startColorVariance": start_var,
        "endColor": end, "endColorVariance": end_var,
        "startSpin": float(spin[0]), "startSpinVariance": float(spin[1]),
        "endSpin": float(end_spin[0]), "endSpinVariance": float(end_spin[1]),
        "blendAdditive": bool(additive),
    }


def register():
    particle("MagicStars.plist", "petting: golden stars sparkle up over the head (0.6 s)",
             desc("particle_star.png", 40, 0.6, 60, 1.0, 0.3, 90, 60, 90, 40, gravity=(0, -60), source_var=(40, 20),
                  size=(36, 12), end_size=(8, 4), start=rgba(1, 0.9, 0.3, 1), start_var=rgba(0, 0.1, 0.2, 0),
                  spin=(0, 30), end_spin=(180, 90), additive=True))
    particle("MagicHearts.plist", "petting and affection: pink hearts float up (0.8 s)",
             desc("particle_heart.png", 30, 0.8, 25, 1.6, 0.4, 90, 30, 70, 25, gravity=(0, 20), source_var=(50, 10),
                  size=(40, 12), end_size=(24, 6), start=rgba(1, 0.45, 0.6, 1), start_var=rgba(0, 0.1, 0.1, 0),
                  end=rgba(1, 0.6, 0.75, 0), spin=(-15, 10), end_spin=(15, 10)))
    particle("eatingBlackParticles.plist", "eating: brown crumbs fall from the mouth (0.4 s)",
             desc("particle_dot.png", 25, 0.4, 50, 0.8, 0.2, 90, 70, 120, 40, gravity=(0, -300), source_var=(20, 10),
                  size=(14, 5), end_size=(6, 2), start=rgba(0.35, 0.25, 0.2, 1), end=rgba(0.35, 0.25, 0.2, 0)))
    particle("Bathbubbles.plist", "washing: a puff of soap bubbles at the soap (0.3 s)",
             desc("particle_bubble.png", 16, 0.3, 40, 1.2, 0.4, 90, 50, 50, 20, gravity=(0, 30), source_var=(30, 15),
                  size=(30, 14), end_size=(40, 10), start=rgba(0.85, 0.95, 1, 0.9), end=rgba(0.9, 0.97, 1, 0)))
    particle("dogIsClean (2).plist", "clean: bright sparkles all over the panda (1.5 s)",
             desc("particle_star.png", 60, 1.5, 40, 1.2, 0.4, 90, 180, 110, 50, source_var=(120, 160),
                  size=(34, 14), end_size=(4, 2), start=rgba(0.7, 0.95, 1, 1), start_var=rgba(0.3, 0.05, 0, 0),
                  spin=(0, 0), end_spin=(360, 90), additive=True))
    particle("Z_sleeping.plist", "sleep: blue Zs drift up and grow from the sleeping panda (emits forever)",
             desc("particle_z.png", 12, -1, 1.2, 3.0, 0.5, 70, 15, 40, 10, gravity=(8, 0), source_var=(10, 5),
                  size=(26, 6), end_size=(56, 8), start=rgba(0.55, 0.6, 1, 1), start_var=rgba(0.1, 0.1, 0, 0),
                  end=rgba(0.8, 0.85, 1, 0), spin=(0, 10), end_spin=(20, 10)))
    particle("startlight.plist", "title: a burst of warm light (0.5 s, then removed)",
             desc("particle_dot.png", 40, 0.5, 80, 0.9, 0.3, 90, 180, 160, 60, source_var=(5, 5),
                  size=(48, 16), end_size=(10, 4), start=rgba(1, 0.95, 0.6, 1), start_var=rgba(0, 0.05, 0.4, 0),
                  end=rgba(1, 0.8, 0.9, 0), additive=True))
    particle("Play_btn_particale.plist", "menu choice: stars burst around the chosen picture (0.4 s)",
             desc("particle_star.png", 40, 0.4, 100, 0.8, 0.2, 90, 180, 220, 60, gravity=(0, -100), source_var=(60, 50),
                  size=(30, 10), end_size=(6, 2), start=rgba(1, 0.85, 0.3, 1), start_var=rgba(0, 0.15, 0.5, 0),
                  end_spin=(270, 90), additive=True))
    particle("MagicFruitParticles.plist", "right answer: a colourful star sparkle (0.5 s)",
             desc("particle_star.png", 30, 0.5, 60, 0.9, 0.3, 90, 180, 140, 50, gravity=(0, -120), source_var=(30, 30),
                  size=(28, 10), end_size=(6, 2), start=rgba(0.6, 1, 0.5, 1), start_var=rgba(0.4, 0, 0.5, 0),
                  end_spin=(180, 90), additive=True))


def write_all(out):
    for name, (_, d) in sorted(PARTICLES.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(plistlib.dumps(d, fmt=plistlib.FMT_XML, sort_keys=True))
