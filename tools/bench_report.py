#!/usr/bin/env python3
"""Runs every benchmark binary under a folder and prints one table.

A benchmark names what it measures and which side it is: "<measure>/ours" against
"<measure>/reference" (the literal algorithm or the bare library). Counters may add
"goal_ratio" (ours/reference must stay at or below it), "goal_ms", "goal_bytes_per_s" or any
other value worth showing; each is printed beside the pair.
"""
import json
import os
import subprocess
import sys


def run(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         capture_output=True, text=True, timeout=240)
    if out.returncode != 0:
        print(f"{binary}: failed\n{out.stderr[-2000:]}", file=sys.stderr)
        return []
    return json.loads(out.stdout).get("benchmarks", [])


def main(folder):
    binaries = []
    for root, _, files in os.walk(folder):
        for f in files:
            p = os.path.join(root, f)
            if os.access(p, os.X_OK) and f.startswith("bench_"):
                binaries.append(p)
    rows = {}
    extras = {}
    for b in sorted(binaries):
        for r in run(b):
            name = r["name"]
            measure, _, side = name.rpartition("/")
            if side not in ("ours", "reference"):
                measure, side = name, "ours"
            t = r.get("real_time", 0.0)
            unit = r.get("time_unit", "ns")
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
            rows.setdefault(measure, {})[side] = t * scale
            for k, v in r.items():
                if k.startswith("goal") or k in ("bytes_per_client_per_s", "ratio"):
                    extras.setdefault(measure, {})[k] = v
    width = max([len(m) for m in rows] + [20])
    print(f"{'measurement':<{width}}  {'ours ms':>10}  {'ref ms':>10}  {'ratio':>7}  goal")
    failed = False
    for m in sorted(rows):
        ours = rows[m].get("ours")
        ref = rows[m].get("reference")
        ratio = ours / ref if ours and ref else extras.get(m, {}).get("ratio")
        goal = extras.get(m, {})
        goal_text = ", ".join(f"{k}={v:g}" for k, v in goal.items() if k != "ratio")
        ok = ""
        if ratio is not None and "goal_ratio" in goal:
            ok = " ok" if ratio <= goal["goal_ratio"] else " MISSED"
            failed |= ratio > goal["goal_ratio"]
        fmt = lambda v: f"{v:10.4f}" if isinstance(v, float) else f"{'-':>10}"
        rtext = f"{ratio:7.2f}" if ratio is not None else f"{'-':>7}"
        print(f"{m:<{width}}  {fmt(ours)}  {fmt(ref)}  {rtext}  {goal_text}{ok}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench"))
