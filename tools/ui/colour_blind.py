#!/usr/bin/env python3
"""Shows a screenshot as players with protan, deutan and tritan colour vision see it.

    tools/ui/colour_blind.py SHOT.png [OUT_DIR]

Writes SHOT-protan.png, SHOT-deutan.png and SHOT-tritan.png (next to SHOT, or in OUT_DIR). Each is
the full loss of one kind of cone (the simulation matrices of Machado, Oliveira and Fernandes,
2009), applied to linear light. The game's keys and gates must still be told apart in all three.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pictures  # noqa: E402

MATRICES = {
    "protan": ((0.152286, 1.052583, -0.204868),
               (0.114503, 0.786281, 0.099216),
               (-0.003882, -0.048116, 1.051998)),
    "deutan": ((0.367322, 0.860646, -0.227968),
               (0.280085, 0.672501, 0.047413),
               (-0.011820, 0.042940, 0.968881)),
    "tritan": ((1.255528, -0.076749, -0.178779),
               (-0.078411, 0.930809, 0.147602),
               (0.004733, 0.691367, 0.303900)),
}

TO_LINEAR = [((v / 255) / 12.92 if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4)
             for v in range(256)]
STEPS = 4096
FROM_LINEAR = []
for i in range(STEPS + 1):
    x = i / STEPS
    s = 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055
    FROM_LINEAR.append(max(0, min(255, round(s * 255))))


def encode(x):
    return FROM_LINEAR[max(0, min(STEPS, int(x * STEPS + 0.5)))]


def simulate(rows, matrix):
    (a, b, c), (d, e, f), (g, h, i) = matrix
    cache = {}
    out = []
    for row in rows:
        new = bytearray(len(row))
        for p in range(0, len(row), 3):
            key = bytes(row[p:p + 3])
            hit = cache.get(key)
            if hit is None:
                r, gr, bl = TO_LINEAR[key[0]], TO_LINEAR[key[1]], TO_LINEAR[key[2]]
                hit = bytes((encode(a * r + b * gr + c * bl), encode(d * r + e * gr + f * bl),
                             encode(g * r + h * gr + i * bl)))
                cache[key] = hit
            new[p:p + 3] = hit
        out.append(new)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    shot = sys.argv[1]
    width, height, rows = pictures.read_png(shot)
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(shot) or "."
    base = os.path.splitext(os.path.basename(shot))[0]
    for name, matrix in MATRICES.items():
        path = os.path.join(folder, base + "-" + name + ".png")
        pictures.write_png(path, width, height, simulate(rows, matrix))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
