#!/usr/bin/env python3
"""Writes COUNT CSV files of PAIRS bivariate normal pairs each into FOLDER
(default: 2000 files of 30 pairs in data/), for timing a run over groups
against separate runs. Fixed seed: the same files on every machine. Each
file's rho steps through -0.9 ... 0.9, its means and scales vary a little."""
import math
import os
import random
import sys


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    pairs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    gen = random.Random(20270104)
    os.makedirs(folder, exist_ok=True)
    for g in range(count):
        rho = -0.9 + 1.8 * (g % 19) / 18
        mu1, mu2 = gen.uniform(-5, 5), gen.uniform(-5, 5)
        sd1, sd2 = gen.uniform(0.5, 3), gen.uniform(0.5, 3)
        lines = ["x,y"]
        for _ in range(pairs):
            z1, z2 = gen.gauss(0, 1), gen.gauss(0, 1)
            x = mu1 + sd1 * z1
            y = mu2 + sd2 * (rho * z1 + math.sqrt(1 - rho * rho) * z2)
            lines.append(f"{x:.6f},{y:.6f}")
        with open(os.path.join(folder, f"g{g:05d}.csv"), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
