#!/usr/bin/env python3
"""Writes the small synthesised sound effects under assets/sounds/ (16-bit WAV, 22050 Hz).

Everything here is made from sines and seeded noise, so a run always writes the same bytes.
The loops (engine_loop, car_engine, skid, music_loop, level_loop) are a whole number of periods of every
component they contain, so they wrap round without a click.

Sounds heard at a point in the world are mono; the interface sounds (click, countdown) are
written in stereo, which the engine plays flat, at the same loudness wherever the camera is.
The peaks below set the mix together with the sources' volumes (docs/sound.md).

    python3 tools/gen_sounds.py [out_dir]
"""
import math, random, struct, sys, wave
from pathlib import Path

RATE = 22050
TAU = 2 * math.pi


def add_note(out, start, length, freq, level, attack, release, harmonics=((1, 1.0),), decay=0.0):
    """Adds a note into the samples `out` (cut at their end): `level` under an attack, a
    release and an exponential decay (seconds, seconds, per second), of the given harmonics
    (multiple of freq, amplitude)."""
    s0 = int(start * RATE)
    m = int(length * RATE)
    for k in range(m):
        i = s0 + k
        if i >= len(out):
            break
        t = k / RATE
        g = min(1, t / attack) * min(1, (length - t) / release) * math.exp(-t * decay) * level
        out[i] += g * sum(a * math.sin(TAU * freq * h * t) for h, a in harmonics)


def write(path, samples, peak=0.9, channels=1):
    """Normalises `samples` (floats) to `peak` of full scale and writes a 16-bit WAV; with two
    channels both carry the same signal."""
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak * 32767 / top
    ints = [int(round(max(-32767, min(32767, s * scale)))) for s in samples]
    if channels == 2:
        ints = [v for v in ints for _ in (0, 1)]
    data = struct.pack('<%dh' % len(ints), *ints)
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(channels); w.setsampwidth(2); w.setframerate(RATE); w.writeframes(data)


# [SECTION] Filters

def one_pole_lowpass(xs, cutoff, wrap=False):
    """A one-pole low-pass. With `wrap`, the filter is run twice round the buffer so that its
    state at the start equals its state at the end (a loop stays seamless)."""
    a = 1 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    passes = 2 if wrap else 1
    out = [0.0] * len(xs)
    for _ in range(passes):
        for i, x in enumerate(xs):
            y += a * (x - y)
            out[i] = y
    return out


def bandpass(xs, centre, q, wrap=False):
    """A two-pole resonator (RBJ band-pass, constant peak gain); `wrap` as above."""
    w0 = TAU * centre / RATE
    alpha = math.sin(w0) / (2 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1 + alpha, -2 * math.cos(w0), 1 - alpha
    b0, b2, a1, a2 = b0 / a0, b2 / a0, a1 / a0, a2 / a0
    x1 = x2 = y1 = y2 = 0.0
    out = [0.0] * len(xs)
    for _ in range(3 if wrap else 1):
        for i, x in enumerate(xs):
            y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1 = x1, x
            y2, y1 = y1, y
            out[i] = y
    return out


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def envelope(t, attack, decay):
    """A linear attack then an exponential decay."""
    return (t / attack if t < attack else math.exp(-(t - attack) * decay)) if attack > 0 else math.exp(-t * decay)


def fade_edges(xs, seconds=0.004):
    """A short fade in and out, so that one-shots start and end on silence."""
    k = max(1, int(RATE * seconds))
    for i in range(min(k, len(xs))):
        g = i / k
        xs[i] *= g
        xs[-1 - i] *= g
    return xs


# [SECTION] Sounds

def firing_engine(rng, period, periods, harmonics, cylinders, hiss_cut, hiss, clatter, drive):
    """An engine at idle: a fundamental of exactly `period` samples, `periods` long, the given
    harmonics, `cylinders` firing pulses per fundamental period shaping the tone, low-passed
    noise gated by the pulses and, for a diesel, a knock: band-passed noise struck at each
    firing. The noise buffers are filtered round the wrap, so the loop closes."""
    f0 = RATE / float(period)
    n = period * periods
    phases = [rng.uniform(0, TAU) for _ in harmonics]
    rumble = one_pole_lowpass(noise(rng, n), hiss_cut, wrap=True)
    knock = bandpass(noise(rng, n), 2600, 1.5, wrap=True) if clatter else [0.0] * n
    ktop = max(abs(k) for k in knock) or 1
    out = []
    for i in range(n):
        t = i / RATE
        ph = TAU * f0 * t
        v = sum(a * math.sin(h * ph + p) for (h, a), p in zip(harmonics, phases))
        pulse = 0.5 + 0.5 * math.cos(cylinders * ph)
        # The knock: a sharp strike right after each firing, decaying within the stroke.
        stroke = (cylinders * f0 * t) % 1.0
        strike = math.exp(-stroke * 14)
        v = v * (0.7 + 0.3 * pulse) + hiss * rumble[i] * (0.3 + pulse) + clatter * knock[i] / ktop * strike
        out.append(math.tanh(drive * v))
    return out


def engine_loop(rng):
    """A diesel truck at idle: 352-sample fundamental (62.64 Hz), 63 periods (1.006 s), heavy
    odd harmonics, two firings per period and the diesel's knock."""
    harmonics = [(1, 1.0), (2, 0.6), (3, 0.75), (4, 0.35), (5, 0.4), (6, 0.18), (7, 0.22), (8, 0.08), (9, 0.1),
                 (11, 0.06), (13, 0.04)]
    return firing_engine(rng, 352, 63, harmonics, 2, 900, 0.35, 0.28, 0.9)


def car_engine(rng):
    """A small petrol engine at idle: 196-sample fundamental (112.5 Hz), 113 periods (1.004 s),
    smoother and brighter than the truck, no knock."""
    harmonics = [(1, 0.8), (2, 1.0), (3, 0.35), (4, 0.45), (6, 0.2), (8, 0.1), (10, 0.05)]
    return firing_engine(rng, 196, 113, harmonics, 2, 1500, 0.2, 0.0, 0.8)


def gear_change(rng):
    """A gear change: the clutch's dull clunk, the lever's knock and a short puff of air."""
    n = int(RATE * 0.45)
    air = bandpass(noise(rng, n), 3500, 0.8)
    atop = max(abs(a) for a in air) or 1
    body = one_pole_lowpass(noise(rng, n), 500)
    btop = max(abs(b) for b in body) or 1
    out = []
    for i in range(n):
        t = i / RATE
        clunk = math.sin(TAU * 95 * t) * math.exp(-t * 30) + 0.6 * body[i] / btop * math.exp(-t * 40)
        d = t - 0.09
        knock = math.sin(TAU * 420 * d) * math.exp(-d * 60) if d >= 0 else 0.0
        d2 = t - 0.12
        puff = 0.35 * air[i] / atop * envelope(d2, 0.02, 10) if d2 >= 0 else 0.0
        out.append(clunk + 0.5 * knock + puff)
    return fade_edges(out, 0.005)


def boarding(rng):
    """A squad climbing aboard: boots on the steel tailgate, a few steps on the bed, the
    tailgate's clank to close."""
    n = int(RATE * 1.4)
    out = [0.0] * n
    grit = one_pole_lowpass(noise(rng, n), 2500)
    gtop = max(abs(g) for g in grit) or 1

    def hit(at, freq, level, decay, ring=0.0):
        s0 = int(at * RATE)
        for k in range(int(0.35 * RATE)):
            i = s0 + k
            if i >= n:
                break
            t = k / RATE
            v = math.sin(TAU * freq * t) * math.exp(-t * decay) + 0.8 * grit[i] / gtop * math.exp(-t * decay * 2)
            if ring:  # the steel's ring: two inharmonic partials
                v += ring * (math.sin(TAU * 730 * t) + 0.6 * math.sin(TAU * 1190 * t)) * math.exp(-t * 9)
            out[i] += level * v

    t = 0.02
    for k in range(6):  # boots: heavy steps, the first two on the tailgate
        hit(t, 110 + rng.uniform(-15, 15), rng.uniform(0.6, 0.9), 35, 0.35 if k < 2 else 0.1)
        t += rng.uniform(0.11, 0.17)
    hit(t + 0.12, 70, 1.0, 18, 0.6)  # the tailgate shut
    return fade_edges([math.tanh(1.5 * v) for v in out], 0.01)


def click(rng):
    """A short, bright interface tick."""
    n = int(RATE * 0.08)
    return fade_edges([(math.sin(TAU * 1200 * i / RATE) + 0.3 * math.sin(TAU * 2400 * i / RATE)) * math.exp(-40 * i / RATE)
                       for i in range(n)], 0.002)


def explosion(rng):
    n = int(RATE * 1.5)
    crack = one_pole_lowpass(noise(rng, n), 3000)
    rumble = one_pole_lowpass(one_pole_lowpass(noise(rng, n), 180), 180)
    top = max(abs(r) for r in rumble) or 1
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(TAU * (48 * t + 30 * (1 - math.exp(-t * 8)) / 8)) * math.exp(-t * 5)  # a falling low thump
        v = (0.9 * crack[i] * envelope(t, 0.003, 6)
             + 1.2 * thump * envelope(t, 0.005, 0)
             + 0.9 * rumble[i] / top * envelope(t, 0.02, 2.6))
        out.append(math.tanh(2.6 * v))
    return fade_edges(out, 0.02)


def skid(rng):
    """A tyre screech: a wavering squeal with its overtones over band-passed scrub noise;
    1.0 s = 22050 samples, partials and wobbles at whole hertz so every one closes over the loop."""
    n = RATE
    hiss = bandpass(noise(rng, n), 1800, 1.5, wrap=True)
    top = max(abs(h) for h in hiss) or 1
    out = []
    for i in range(n):
        t = i / RATE
        wobble = 1 + 0.3 * math.sin(TAU * 3 * t)   # 3 Hz: whole periods in the loop
        fm = 1.2 * math.sin(TAU * 7 * t) + 0.4 * math.sin(TAU * 13 * t)
        squeal = (0.45 * math.sin(TAU * 1150 * t + fm) + 0.25 * math.sin(TAU * 2300 * t + 2 * fm)
                  + 0.1 * math.sin(TAU * 3450 * t + 3 * fm))
        out.append(0.5 * hiss[i] / top * wobble + squeal * (0.8 + 0.2 * wobble))
    return out


def gunfire(rng):
    n = int(RATE * 0.25)
    bright = noise(rng, n)
    body = one_pole_lowpass(noise(rng, n), 1200)
    out = []
    for i in range(n):
        t = i / RATE
        v = bright[i] * math.exp(-t * 60) + 1.5 * body[i] * math.exp(-t * 18) + 0.6 * math.sin(TAU * 110 * t) * math.exp(-t * 25)
        out.append(math.tanh(2 * v))
    out[0] = 0.0
    return fade_edges(out, 0.01)


def beep(seconds, freq):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(TAU * freq * t) + 0.25 * math.sin(TAU * 2 * freq * t)
        out.append(v * min(1, t / 0.005) * min(1, (seconds - t) / 0.03))
    return out


def impact(rng):
    n = int(RATE * 0.3)
    dull = one_pole_lowpass(one_pole_lowpass(noise(rng, n), 600), 600)
    top = max(abs(d) for d in dull) or 1
    out = []
    for i in range(n):
        t = i / RATE
        thud = math.sin(TAU * (70 * t + 40 * (1 - math.exp(-t * 30)) / 30)) * math.exp(-t * 14)
        out.append(math.tanh(2.2 * (thud + 0.6 * dull[i] / top * math.exp(-t * 25))))
    return fade_edges(out, 0.01)


def music_loop():
    """Eight seconds at 120 bpm, four bars of C - Am - F - G: soft pad chords, a plucked bass
    on every beat, and a gentle arpeggio. Every note starts and ends inside the loop, and the
    bass of the last bar has decayed to silence by the wrap."""
    n = RATE * 8
    beat = 0.5
    midi = lambda m: 440 * 2 ** ((m - 69) / 12)
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    bass = [36, 33, 29, 31]
    out = [0.0] * n

    def add(*note, **shape):
        add_note(out, *note, **shape)

    for bar, (chord, root) in enumerate(zip(chords, bass)):
        t0 = bar * 4 * beat
        for note in chord:  # pad
            add(t0, 4 * beat, midi(note), 0.12, 0.25, 0.35, ((1, 1.0), (2, 0.2)))
        for b in range(4):  # bass: root, root, fifth, root
            note = root + (7 if b == 2 else 0)
            add(t0 + b * beat, beat * 0.95, midi(note), 0.35, 0.01, 0.08, ((1, 1.0), (2, 0.35), (3, 0.1)), decay=3)
        arp = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 12] * 2
        for k, note in enumerate(arp):  # eighth-note arpeggio
            add(t0 + k * beat / 2, beat / 2 * 0.9, midi(note), 0.07, 0.005, 0.05, ((1, 1.0), (3, 0.1)), decay=5)
    return [math.tanh(1.2 * s) for s in out]


def level_loop():
    """Sixteen seconds under a level, quieter and sparser than the menu's theme: at 90 bpm, six
    bars of Am - F - C - G - Am - E as long soft pads with a low bass note on the first and third
    beats of each bar, and a single high bell on each bar's last beat. Every note starts and ends
    inside the loop, so it wraps round without a click."""
    beat = 60 / 90
    bars = 6
    n = int(RATE * beat * 4 * bars)
    midi = lambda m: 440 * 2 ** ((m - 69) / 12)
    chords = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62), (57, 60, 64), (52, 56, 59)]
    out = [0.0] * n

    def add(*note, **shape):
        add_note(out, *note, **shape)

    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for note in chord:  # pad, swelling in and out over the bar
            add(t0, 4 * beat, midi(note), 0.1, 0.8, 0.9, ((1, 1.0), (2, 0.12)))
        for b in (0, 2):  # bass on beats one and three
            add(t0 + b * beat, 1.8 * beat, midi(chord[0] - 24), 0.28, 0.02, 0.3, ((1, 1.0), (2, 0.25)), decay=1.5)
        add(t0 + 3 * beat, 0.9 * beat, midi(chord[2] + 12), 0.05, 0.005, 0.2, ((1, 1.0), (2.76, 0.2)), decay=4)
    return [math.tanh(1.1 * s) for s in out]


def radio(rng, seconds, syllables, pitch):
    """A field radio: a squelch chirp, a burst of band-limited "voice" (noise through two
    moving formants, chopped into syllables) over light static, and a closing squelch."""
    n = int(RATE * seconds)
    static = bandpass(noise(rng, n), 2500, 0.7)
    top = max(abs(v) for v in static) or 1
    voice_src = noise(rng, n)
    f1 = bandpass(voice_src, 600 * pitch, 3)
    f2 = bandpass(voice_src, 1700 * pitch, 4)
    vt = max(max(abs(a) for a in f1), max(abs(b) for b in f2)) or 1
    starts = sorted(rng.uniform(0.15, seconds - 0.35) for _ in range(syllables))
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.18 * static[i] / top * (0.6 + 0.4 * math.sin(TAU * 3.1 * t))
        if t < 0.06:  # opening squelch chirp
            v += 0.5 * math.sin(TAU * (1800 + 6000 * t) * t)
        if t > seconds - 0.08:  # closing click
            v += 0.4 * math.sin(TAU * 1400 * t) * (seconds - t) / 0.08
        g = 0.0
        for s0 in starts:
            d = t - s0
            if 0 <= d < 0.16:
                g = max(g, math.sin(math.pi * d / 0.16))
        v += g * (f1[i] + 0.7 * f2[i]) / vt * (1 + 0.3 * math.sin(TAU * 140 * pitch * t))
        out.append(math.tanh(1.5 * v))
    return fade_edges(out, 0.01)


def volley(rng):
    """A few rifle shots over about two seconds, from a firing range some way off."""
    shot = gunfire(rng)
    n = int(RATE * 2.2)
    out = [0.0] * n
    t = 0.05
    while t < 1.9:
        s0 = int(t * RATE)
        level = rng.uniform(0.5, 1.0)
        for k, v in enumerate(shot):
            if s0 + k < n:
                out[s0 + k] += level * v
        t += rng.uniform(0.18, 0.45)
    return [math.tanh(s) for s in one_pole_lowpass(out, 5000)]


# name: (maker, peak, channels)
SOUNDS = {
    'radio_1.wav': (lambda rng: radio(rng, 1.3, 5, 1.0), 0.7, 1),
    'radio_2.wav': (lambda rng: radio(rng, 1.6, 7, 0.85), 0.7, 1),
    'radio_3.wav': (lambda rng: radio(rng, 1.1, 4, 1.15), 0.7, 1),
    'volley.wav': (volley, 0.85, 1),
    'engine_loop.wav': (engine_loop, 0.8, 1),
    'explosion.wav': (explosion, 0.95, 1),
    'skid.wav': (skid, 0.6, 1),
    'gunfire.wav': (gunfire, 0.9, 1),
    'countdown_beep.wav': (lambda rng: beep(0.15, 880), 0.6, 2),
    'countdown_go.wav': (lambda rng: beep(0.45, 1320), 0.65, 2),
    'impact.wav': (impact, 0.85, 1),
    'music_loop.wav': (lambda rng: music_loop(), 0.5, 1),
    'level_loop.wav': (lambda rng: level_loop(), 0.4, 1),
    'car_engine.wav': (car_engine, 0.8, 1),
    'gear_change.wav': (gear_change, 0.8, 1),
    'click.wav': (click, 0.7, 2),
    'boarding.wav': (boarding, 0.8, 1),
}


if __name__ == '__main__':
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'assets' / 'sounds')
    out.mkdir(parents=True, exist_ok=True)
    for name, (make, peak, channels) in SOUNDS.items():
        rng = random.Random(0xC0 + sum(map(ord, name)))  # a fixed seed per sound
        write(out / name, make(rng), peak, channels)
    for path in sorted(out.glob('*.wav')):
        with wave.open(str(path), 'rb') as w:
            print('%-20s %6.3f s  %7d bytes' % (path.name, w.getnframes() / w.getframerate(), path.stat().st_size))
