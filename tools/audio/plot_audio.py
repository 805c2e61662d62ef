#!/usr/bin/env python3
"""Draws a sound as a PNG: the waveform (left channel above, right below) over a spectrogram,
and prints its peak, its quietest second and how many samples reached full scale.

    plot_audio.py IN.wav|IN.raw OUT.png [--rate 44100] [--channels 2] [--skip SECONDS]

A .raw input is signed 16-bit little-endian interleaved samples (what the disk audio driver
writes). Only the standard library is used."""
import argparse
import cmath
import math
import struct
import sys
import wave
import zlib


def read(path, rate, channels):
    if path.endswith(".wav"):
        with wave.open(path, "rb") as w:
            rate, channels = w.getframerate(), w.getnchannels()
            data = w.readframes(w.getnframes())
    else:
        with open(path, "rb") as f:
            data = f.read()
    n = len(data) // 2
    samples = struct.unpack("<%dh" % n, data[: 2 * n])
    frames = n // channels
    chans = [samples[c::channels][:frames] for c in range(channels)]
    return rate, chans


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    tw = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + tw[k] for k in range(n // 2)] + [even[k] - tw[k] for k in range(n // 2)]


def colour(v):
    # dark blue, purple, orange, pale yellow
    stops = [(0, (10, 10, 30)), (0.35, (90, 20, 120)), (0.7, (240, 120, 30)), (1, (255, 250, 190))]
    for (a, ca), (b, cb) in zip(stops, stops[1:]):
        if v <= b:
            t = (v - a) / (b - a) if b > a else 0
            return tuple(int(ca[i] + (cb[i] - ca[i]) * t) for i in range(3))
    return stops[-1][1]


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(sum((list(p) for p in row), [])) for row in pixels)

    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("input")
    ap.add_argument("output")
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--channels", type=int, default=2)
    ap.add_argument("--skip", type=float, default=0, help="seconds to leave out at the start")
    a = ap.parse_args()
    rate, chans = read(a.input, a.rate, a.channels)
    skip = int(a.skip * rate)
    chans = [c[skip:] for c in chans]
    frames = len(chans[0])
    if frames < 2048:
        sys.exit("too short")
    width, wave_h, spectrum_h = 1000, 240, 300
    rows = [[(18, 18, 22)] * width for _ in range(wave_h + spectrum_h)]
    # Waveform: min and max of each column; red where a sample reached full scale.
    lanes = len(chans)
    lane_h = wave_h // lanes
    per = frames / width
    for li, c in enumerate(chans):
        mid = li * lane_h + lane_h // 2
        for x in range(width):
            seg = c[int(x * per) : max(int(x * per) + 1, int((x + 1) * per))]
            lo, hi = min(seg), max(seg)
            clipped = hi >= 32767 or lo <= -32768
            y0 = mid - int(hi / 32768 * (lane_h // 2 - 2))
            y1 = mid - int(lo / 32768 * (lane_h // 2 - 2))
            for y in range(max(li * lane_h, y0), min((li + 1) * lane_h, y1 + 1)):
                rows[y][x] = (230, 40, 40) if clipped else (90, 200, 140)
        for x in range(0, width, 4):
            rows[mid][x] = (70, 70, 80)
    # Spectrogram of the channels' sum: 1024-point windows, 0 .. 11 kHz.
    n = 1024
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]
    mono = [sum(c[i] for c in chans) / lanes for i in range(frames)]
    top_bin = int(11025 / (rate / n))
    cols = []
    for x in range(width):
        at = int(x * (frames - n) / (width - 1))
        spectrum = fft([mono[at + i] * window[i] / 32768 for i in range(n)])
        cols.append([20 * math.log10(abs(spectrum[b]) + 1e-9) for b in range(top_bin)])
    for x, col in enumerate(cols):
        for y in range(spectrum_h):
            b = int((spectrum_h - 1 - y) / spectrum_h * top_bin)
            v = min(1, max(0, (col[b] + 30) / 70))
            rows[wave_h + y][x] = colour(v)
    write_png(a.output, width, wave_h + spectrum_h, rows)
    peak = max(max(abs(v) for v in c) for c in chans)
    full = sum(1 for c in chans for v in c if v >= 32767 or v <= -32768)
    quietest = min(
        math.sqrt(sum(v * v for v in mono[s : s + rate]) / rate) for s in range(0, frames - rate + 1, rate)
    ) if frames >= rate else 0
    print("%s: %.1f s, peak %d (%.1f dBFS), %d samples at full scale, quietest second rms %d"
          % (a.input, frames / rate, peak, 20 * math.log10(max(peak, 1) / 32768), full, quietest))


if __name__ == "__main__":
    main()
