#!/usr/bin/env python3
"""Writes the small synthesised sound effects under assets/sounds/ (16-bit mono WAV)."""
import math, struct, sys, wave
from pathlib import Path

RATE = 22050

def tone(path, seconds, freq, decay):
    n = int(RATE * seconds)
    frames = bytearray()
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t) * math.exp(-decay * t)
        frames += struct.pack('<h', int(max(-1, min(1, v)) * 20000))
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(RATE); w.writeframes(bytes(frames))

if __name__ == '__main__':
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / 'assets' / 'sounds')
    out.mkdir(parents=True, exist_ok=True)
    tone(out / 'click.wav', 0.08, 1200, 40)
