#!/usr/bin/env python3
"""Runs every benchmark binary under a folder and prints one table: each measurement, ours against
its reference (the literal algorithm or the bare library), the ratio and the goal it must meet.

Benchmarks report times (the median when they repeat) and may add counters: "ratio" (ours over
the reference, measured side by side), "goal_ratio", "bytes_per_client_per_s",
"goal_bytes_per_s". The comparisons below pair measurements by name.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# (title, ours, reference or None, goal ratio or None, goal milliseconds or None)
COMPARISONS = [
    ("physics step, bridge over bare Box2D", "BridgeOverBare", None, 1.3, None),
    ("crowded frame over the bare physics step", "FrameOverBareStep", None, 2.5, None),
    ("crowded frame, whole simulated frame", "CrowdedFrame", None, None, 1.0),
    ("level load from text over a bare JSON parse", "LoadFromText/plain:0", "BareJsonParse",
     1.5, None),
    ("level load from bytes over a bare JSON parse", "LoadFromBytes/plain:0", "BareJsonParse",
     1.5, None),
    ("stamping a 64x64 block, literal over ours", "Stamp64Literal", "Stamp64Batched", None, None),
    ("host call round trip over a bare ENet echo", "HostCallRoundTrip/ours",
     "HostCallRoundTrip/reference", 2.0, None),
]


def run(binary):
    # The results go to a file: some benchmarks print notes of their own on the console.
    with tempfile.NamedTemporaryFile(suffix=".json") as result:
        out = subprocess.run([binary, f"--benchmark_out={result.name}",
                              "--benchmark_out_format=json", "--benchmark_min_time=0.2"],
                             capture_output=True, text=True, timeout=240)
        if out.returncode != 0:
            print(f"{binary}: failed\n{out.stderr[-2000:]}", file=sys.stderr)
            return []
        with open(result.name) as f:
            return json.load(f).get("benchmarks", [])


def clean(name):
    name = re.sub(r"^BM_", "", name)
    return re.sub(r"/(iterations|repeats|manual_time|real_time)[^/]*", "", name)


def collect(folder):
    binaries = sorted(os.path.join(root, f) for root, _, files in os.walk(folder) for f in files
                      if f.startswith("bench_") and os.access(os.path.join(root, f), os.X_OK))
    rows = {}
    for b in binaries:
        for r in run(b):
            agg = r.get("aggregate_name")
            if agg and agg != "median":
                continue
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r.get("time_unit", "ns")]
            name = clean(r.get("run_name", r["name"]))
            if name in rows and not agg:
                continue  # keep the median of repeated runs
            row = {"ms": r.get("real_time", 0.0) * scale}
            row.update({k: v for k, v in r.items() if isinstance(v, (int, float))})
            rows[name] = row
    return rows


def main(folder):
    rows = collect(folder)
    print(f"{'measurement':<48} {'ours ms':>10} {'ref ms':>10} {'ratio':>9}  goal")
    for title, ours, ref, goal_ratio, goal_ms in COMPARISONS:
        o = rows.get(ours)
        if o is None:
            print(f"{title:<48} {'(not run)':>10}")
            continue
        r = rows.get(ref) if ref else None
        ratio = o["ms"] / r["ms"] if r else o.get("ratio")
        goal, ok = "", True
        if goal_ratio is not None and ratio is not None:
            goal, ok = f"ratio <= {goal_ratio:g}", ratio <= goal_ratio
        if goal_ms is not None:
            goal, ok = f"<= {goal_ms:g} ms", o["ms"] <= goal_ms
        mark = ("met" if ok else "MISSED") if goal else ""
        ref_ms = f"{r['ms']:10.4f}" if r else f"{'-':>10}"
        ratio_text = f"{ratio:9.2f}" if ratio is not None else f"{'-':>9}"
        print(f"{title:<48} {o['ms']:10.4f} {ref_ms} {ratio_text}  {goal} {mark}")
    sync = rows.get("SyncBytesPerClient30Hz")
    if sync:
        b = sync.get("bytes_per_client_per_s", 0)
        print(f"{'sync traffic per client, four players, 30 Hz':<48} {b:10.0f} B/s"
              f"{'':>10} goal <= 8000 B/s {'met' if b <= 8000 else 'MISSED'}")
    print("\nall measurements:")
    for name in sorted(rows):
        print(f"  {name:<60} {rows[name]['ms']:12.4f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench"))
