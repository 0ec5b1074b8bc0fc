#!/usr/bin/env python3
"""Generate Bellwood's sound clips (16-bit mono PCM WAV, 22050 Hz).

Standard library only. Every clip is synthesised from sines, simple additive
timbres and seeded noise, so the output is the same on every run.

Usage:
    python3 tools/gen_sounds.py [--out DIR]

Writes to assets/sounds/ (relative to the repository) unless --out is given:
    click.wav         short UI click (every button; the sound manager's ButtonClick)
    background.wav    8 s seamless loop: C - Am - F - G with pad, bass, melody
    level_finish.wav  short fanfare (the sound manager's lEVELcOMPLETE)
    star.wav          sparkle / chime (the sound manager's STARS)
    coin.wav          coin pick-up / coin counter
    door.wav          door creak and thud
    pickup.wav        item picked up
    wrong.wav         wrong answer buzz
    correct.wav       right answer ding
"""

import argparse
import math
import os
import random
import struct
import wave
import zlib

SR = 22050
TAU = 2.0 * math.pi


# --------------------------------------------------------------------------- helpers

def rng_for(name):
    """A random generator seeded from the clip name (fixed, order independent)."""
    return random.Random(zlib.crc32(("bellwood:" + name).encode("ascii")))


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C5', 'F#4', 'Bb3' -> frequency in Hz."""
    letter = name[0]
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return midi(12 * (octave + 1) + NOTE[letter] + shift)


def buf(seconds):
    return [0.0] * int(round(seconds * SR))


def mix_into(dst, src, start, gain=1.0, wrap=False):
    """Add src into dst from sample index start; wrap around the end if asked."""
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def adsr(n, a, d, s, r, sustain_len=None):
    """Envelope of n samples: attack a s, decay d s to level s, release r s at the end."""
    na, nd, nr = int(a * SR), int(d * SR), int(r * SR)
    out = [0.0] * n
    rel_start = n - nr
    for i in range(n):
        if i < na:
            e = i / max(1, na)
        elif i < na + nd:
            e = 1.0 - (1.0 - s) * (i - na) / max(1, nd)
        else:
            e = s
        if i >= rel_start:
            e *= max(0.0, (n - i) / max(1, nr))
        out[i] = e
    return out


def exp_env(n, attack, tau):
    """Fast attack then exponential decay with time constant tau (s)."""
    na = max(1, int(attack * SR))
    k = 1.0 / (tau * SR)
    out = [0.0] * n
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            out[i] = math.exp(-(i - na) * k)
    # short fade at the very end against clicks
    nf = min(n, int(0.004 * SR))
    for i in range(nf):
        out[n - 1 - i] *= i / nf
    return out


def additive(freq, seconds, partials, env, phase=0.0, vibrato=(0.0, 0.0)):
    """partials: list of (ratio, amplitude, decay_tau or None)."""
    n = int(seconds * SR)
    out = [0.0] * n
    vib_rate, vib_depth = vibrato
    for ratio, amp, tau in partials:
        f = freq * ratio
        if f >= SR * 0.45:
            continue
        w = TAU * f / SR
        k = 1.0 / (tau * SR) if tau else 0.0
        ph = phase
        for i in range(n):
            if vib_depth:
                ph += w * (1.0 + vib_depth * math.sin(TAU * vib_rate * i / SR))
                s = math.sin(ph)
            else:
                s = math.sin(w * i + phase)
            if k:
                s *= math.exp(-i * k)
            out[i] += amp * s
    for i in range(n):
        out[i] *= env[i] if i < len(env) else 0.0
    return out


def lowpass(samples, cutoff):
    """One-pole low-pass filter."""
    x = math.exp(-TAU * cutoff / SR)
    a0, b1 = 1.0 - x, x
    y = 0.0
    out = []
    for s in samples:
        y = a0 * s + b1 * y
        out.append(y)
    return out


def highpass(samples, cutoff):
    lp = lowpass(samples, cutoff)
    return [s - l for s, l in zip(samples, lp)]


def noise(rng, seconds):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * SR))]


def normalize(samples, peak):
    m = max(1e-9, max(abs(s) for s in samples))
    g = peak / m
    return [s * g for s in samples]


def fade_edges(samples, fade_in=0.002, fade_out=0.01):
    n = len(samples)
    fi, fo = int(fade_in * SR), int(fade_out * SR)
    for i in range(min(fi, n)):
        samples[i] *= i / fi
    for i in range(min(fo, n)):
        samples[n - 1 - i] *= i / fo
    return samples


def write_wav(path, samples):
    ints = []
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767))
        ints.append(v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


# --------------------------------------------------------------------------- timbres

def bell(freq, seconds, tau=0.35, bright=1.0):
    """Glassy bell: a fundamental with inharmonic partials that die quickly."""
    n = int(seconds * SR)
    env = exp_env(n, 0.002, tau)
    parts = [(1.0, 1.0, None), (2.0, 0.35 * bright, tau * 0.6),
             (2.76, 0.25 * bright, tau * 0.35), (5.40, 0.12 * bright, tau * 0.2)]
    return additive(freq, seconds, parts, env)


def marimba(freq, seconds, tau=0.25):
    n = int(seconds * SR)
    env = exp_env(n, 0.004, tau)
    parts = [(1.0, 1.0, None), (4.0, 0.18, tau * 0.25), (10.0, 0.04, tau * 0.1)]
    return additive(freq, seconds, parts, env)


def pad(freq, seconds, attack=0.35, release=0.7, detune=0.003):
    """Soft pad: two slightly detuned sines with a weak octave, slow envelope."""
    n = int(seconds * SR)
    env = adsr(n, attack, 0.4, 0.8, release)
    a = additive(freq * (1 - detune), seconds, [(1.0, 0.5, None), (2.0, 0.08, None)], env)
    b = additive(freq * (1 + detune), seconds, [(1.0, 0.5, None), (3.0, 0.03, None)], env,
                 phase=1.3)
    return [x + y for x, y in zip(a, b)]


def soft_bass(freq, seconds):
    n = int(seconds * SR)
    env = adsr(n, 0.01, 0.25, 0.55, 0.15)
    return additive(freq, seconds, [(1.0, 1.0, None), (2.0, 0.25, 0.3), (3.0, 0.1, 0.2)], env)


def brass(freq, seconds, attack=0.03, release=0.12, bright=1.0):
    n = int(seconds * SR)
    env = adsr(n, attack, 0.08, 0.85, release)
    parts = [(k, bright * (1.0 / k) ** 1.1 if k > 1 else 1.0, None) for k in range(1, 9)]
    out = additive(freq, seconds, parts, env, vibrato=(5.5, 0.0025))
    return lowpass(out, 3200.0)


def square_soft(freq, seconds, env, top=7):
    parts = [(k, 1.0 / k, None) for k in range(1, top + 1, 2)]
    return additive(freq, seconds, parts, env)


# --------------------------------------------------------------------------- clips

def make_click():
    rng = rng_for("click")
    sec = 0.06
    n = int(sec * SR)
    tick = additive(1750.0, sec, [(1.0, 1.0, None), (2.1, 0.3, 0.004)], exp_env(n, 0.0005, 0.007))
    body = additive(820.0, sec, [(1.0, 1.0, None)], exp_env(n, 0.0008, 0.012))
    nz = highpass(noise(rng, sec), 2500.0)
    nz_env = exp_env(n, 0.0003, 0.0025)
    out = [0.55 * t + 0.35 * b + 0.5 * z * e for t, b, z, e in zip(tick, body, nz, nz_env)]
    return fade_edges(normalize(out, 0.7), 0.0005, 0.005)


def make_background():
    rng = rng_for("background")
    bpm = 120.0
    beat = 60.0 / bpm
    bars = 4
    total = bars * 4 * beat  # 8 s
    out = buf(total)
    chords = [("C3", ["C4", "E4", "G4"]), ("A2", ["A3", "C4", "E4"]),
              ("F2", ["F3", "A3", "C4"]), ("G2", ["G3", "B3", "D4"])]
    melody = [
        ["E5", None, "G5", None, "A5", "G5", "E5", None],
        ["C5", None, "E5", None, "A5", None, "G5", "E5"],
        ["F5", None, "A5", None, "C6", None, "A5", "G5"],
        ["D5", None, "G5", None, "B5", "A5", "G5", None],
    ]
    counter = [
        [None, None, None, None, "C5", None, None, None],
        [None, None, None, None, "E5", None, None, None],
        [None, None, None, None, "F5", None, None, None],
        [None, None, None, None, "D5", None, "B4", None],
    ]
    bar_len = 4 * beat
    for b, (root, tones) in enumerate(chords):
        t0 = b * bar_len
        s0 = int(round(t0 * SR))
        # pad: whole bar, tails overlap into the next bar (and wrap at the end)
        for f in tones:
            mix_into(out, pad(note(f), bar_len + 0.6, attack=0.25, release=0.8), s0,
                     gain=0.11, wrap=True)
        # bass on beats 1 and 3, a passing fifth on beat 4
        mix_into(out, soft_bass(note(root), beat * 1.9), s0, gain=0.32, wrap=True)
        mix_into(out, soft_bass(note(root), beat * 0.95), s0 + int(2 * beat * SR), gain=0.28,
                 wrap=True)
        fifth = note(root) * 1.5
        mix_into(out, soft_bass(fifth, beat * 0.9), s0 + int(3 * beat * SR), gain=0.22, wrap=True)
        # melody in eighths
        for k, m in enumerate(melody[b]):
            if m:
                st = s0 + int(k * beat / 2 * SR)
                mix_into(out, marimba(note(m), 0.9, tau=0.28), st, gain=0.22, wrap=True)
        for k, m in enumerate(counter[b]):
            if m:
                st = s0 + int(k * beat / 2 * SR)
                mix_into(out, bell(note(m), 1.2, tau=0.5, bright=0.5), st, gain=0.06, wrap=True)
    # soft shaker on the off-beats and a gentle kick on 1 and 3
    shaker_len = 0.05
    for e in range(bars * 8):
        st = int(e * beat / 2 * SR)
        nz = highpass(noise(rng, shaker_len), 5000.0)
        env = exp_env(len(nz), 0.003, 0.012)
        g = 0.05 if e % 2 else 0.025
        mix_into(out, [a * b for a, b in zip(nz, env)], st, gain=g, wrap=True)
    for q in range(bars * 4):
        if q % 2:
            continue
        st = int(q * beat * SR)
        n = int(0.25 * SR)
        kick = []
        ph = 0.0
        for i in range(n):
            f = 55.0 + 60.0 * math.exp(-i / (0.03 * SR))
            ph += TAU * f / SR
            kick.append(math.sin(ph) * math.exp(-i / (0.07 * SR)))
        mix_into(out, kick, st, gain=0.18, wrap=True)
    # the loop point sits on a bar line: the tails above were wrapped, so no fades here
    return normalize(out, 0.55)


def make_level_finish():
    total = 2.8
    out = buf(total)

    def put(name, t, dur, gain, bright=1.0):
        mix_into(out, brass(note(name), dur, bright=bright), int(t * SR), gain)

    put("G4", 0.00, 0.16, 0.42)
    put("C5", 0.15, 0.16, 0.42)
    put("E5", 0.30, 0.16, 0.42)
    put("G5", 0.45, 0.32, 0.42)
    put("E5", 0.78, 0.13, 0.38)
    put("G5", 0.91, 1.75, 0.34, bright=1.1)
    for name in ("C4", "E4", "G4", "C5"):
        put(name, 0.91, 1.75, 0.14, bright=0.7)
    # timpani-like hit under the last chord
    n = int(0.8 * SR)
    hit = []
    for i in range(n):
        hit.append(math.sin(TAU * 98.0 * i / SR) * math.exp(-i / (0.18 * SR)))
    mix_into(out, hit, int(0.91 * SR), 0.35)
    # a sparkle on top
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(out, bell(note(name), 1.0, tau=0.3, bright=0.6), int((0.95 + 0.07 * k) * SR),
                 0.07)
    return fade_edges(normalize(out, 0.8), 0.002, 0.05)


def make_star():
    rng = rng_for("star")
    total = 1.1
    out = buf(total)
    for k, name in enumerate(("C6", "E6", "G6", "C7", "E7")):
        mix_into(out, bell(note(name), 0.9, tau=0.22 + 0.04 * k), int(k * 0.055 * SR), 0.3)
    # shimmer: tiny high grains that thin out
    for _ in range(36):
        t = rng.uniform(0.05, 0.8)
        f = rng.uniform(3000.0, 6500.0)
        n = int(0.05 * SR)
        g = 0.06 * (1.0 - t / 0.9)
        grain = additive(f, 0.05, [(1.0, 1.0, None)], exp_env(n, 0.002, 0.012))
        mix_into(out, grain, int(t * SR), g)
    return fade_edges(normalize(out, 0.75), 0.001, 0.05)


def make_coin():
    total = 0.5
    out = buf(total)
    n1 = int(0.085 * SR)
    env1 = adsr(n1, 0.002, 0.02, 0.8, 0.01)
    mix_into(out, square_soft(note("B5"), 0.085, env1), 0, 0.35)
    n2 = int(0.4 * SR)
    env2 = exp_env(n2, 0.002, 0.12)
    mix_into(out, square_soft(note("E6"), 0.4, env2), int(0.08 * SR), 0.35)
    out = lowpass(out, 6000.0)
    return fade_edges(normalize(out, 0.65), 0.001, 0.02)


def make_door():
    rng = rng_for("door")
    total = 1.0
    out = buf(total)
    # creak: a stick-slip train of damped resonances, its rate gliding up and down
    t = 0.02
    creak_end = 0.58
    while t < creak_end:
        phase = (t - 0.02) / (creak_end - 0.02)
        rate = 55.0 + 45.0 * math.sin(math.pi * phase) + rng.uniform(-6.0, 6.0)
        amp = math.sin(math.pi * phase) ** 0.6
        n = int(0.02 * SR)
        pulse = []
        for i in range(n):
            d = math.exp(-i / (0.0035 * SR))
            pulse.append(d * (math.sin(TAU * 720.0 * i / SR) +
                              0.5 * math.sin(TAU * 1430.0 * i / SR + 0.7)))
        mix_into(out, pulse, int(t * SR), 0.6 * amp)
        t += 1.0 / rate
    # thud of the door and a latch click
    st = int(0.62 * SR)
    n = int(0.35 * SR)
    thud = [math.sin(TAU * 85.0 * i / SR) * math.exp(-i / (0.07 * SR)) for i in range(n)]
    nz = lowpass(noise(rng, 0.35), 600.0)
    thud = [a + 1.6 * b * math.exp(-i / (0.04 * SR)) for i, (a, b) in enumerate(zip(thud, nz))]
    mix_into(out, thud, st, 0.6)
    nclick = int(0.03 * SR)
    latch = highpass(noise(rng, 0.03), 2000.0)
    latch = [v * math.exp(-i / (0.004 * SR)) for i, v in enumerate(latch)]
    mix_into(out, latch[:nclick], st + int(0.015 * SR), 0.35)
    return fade_edges(normalize(out, 0.7), 0.002, 0.04)


def make_pickup():
    sec = 0.28
    n = int(sec * SR)
    out = []
    ph = 0.0
    for i in range(n):
        x = i / n
        f = 480.0 + 700.0 * x ** 0.7
        ph += TAU * f / SR
        e = min(1.0, i / (0.005 * SR)) * (1.0 - x) ** 1.5
        out.append(e * (math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)))
    blip = bell(note("E6"), 0.25, tau=0.08, bright=0.4)
    mix_into(out, blip, int(0.1 * SR), 0.5)
    return fade_edges(normalize(out, 0.65), 0.002, 0.02)


def make_wrong():
    total = 0.6
    out = buf(total)
    n1 = int(0.2 * SR)
    mix_into(out, square_soft(330.0, 0.2, adsr(n1, 0.005, 0.05, 0.8, 0.03), top=9), 0, 0.4)
    n2 = int(0.36 * SR)
    mix_into(out, square_soft(233.0, 0.36, adsr(n2, 0.005, 0.1, 0.7, 0.15), top=9),
             int(0.2 * SR), 0.4)
    out = lowpass(out, 1800.0)
    return fade_edges(normalize(out, 0.6), 0.002, 0.03)


def make_correct():
    total = 0.9
    out = buf(total)
    mix_into(out, bell(note("G5"), 0.8, tau=0.3), 0, 0.4)
    mix_into(out, bell(note("C6"), 0.75, tau=0.35), int(0.12 * SR), 0.45)
    mix_into(out, bell(note("E6"), 0.6, tau=0.3, bright=0.5), int(0.12 * SR), 0.15)
    return fade_edges(normalize(out, 0.7), 0.001, 0.05)


CLIPS = [
    ("click.wav", make_click),
    ("background.wav", make_background),
    ("level_finish.wav", make_level_finish),
    ("star.wav", make_star),
    ("coin.wav", make_coin),
    ("door.wav", make_door),
    ("pickup.wav", make_pickup),
    ("wrong.wav", make_wrong),
    ("correct.wav", make_correct),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(os.path.dirname(here), "assets", "sounds")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="output folder (default: assets/sounds)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, fn in CLIPS:
        samples = fn()
        path = os.path.join(args.out, name)
        write_wav(path, samples)
        print("%-18s %6.2f s %8d bytes" % (name, len(samples) / SR, os.path.getsize(path)))


if __name__ == "__main__":
    main()
