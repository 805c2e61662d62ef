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

# Measurements reported as one ratio (the benchmark times both sides itself), with their goals:
# (title, name, goal ratio or None, goal milliseconds or None).
SINGLE = [
    ("physics step, bridge over bare Box2D", "BridgeOverBare", 1.3, None),
    ("crowded frame, whole simulated frame", "CrowdedFrame", None, 1.0),
]
# Rows that carry their goals as counters, set in the benchmark code: "goal_ms" (at most that
# many milliseconds: the row's time, or its "value_ms" counter), "goal_ratio_max" and
# "goal_ratio_min" (its "ratio" counter at most / at least that), "goal_bytes_per_s" with
# "bytes_per_client_per_s". A row meets its goal only when every goal it carries holds.
GOAL_COUNTERS = ("goal_ms", "goal_ratio_max", "goal_ratio_min")
# Pairs "<measure>/ours" and "<measure>/reference" are found by name; a "goal_ratio" counter on
# the ours side gives the goal.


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


def line(title, ours_ms, ref_ms, ratio, goal, ok):
    ref = f"{ref_ms:10.4f}" if ref_ms is not None else f"{'-':>10}"
    rat = f"{ratio:9.2f}" if ratio is not None else f"{'-':>9}"
    mark = ("met" if ok else "MISSED") if goal else ""
    print(f"{title:<60} {ours_ms:10.4f} {ref} {rat}  {goal} {mark}")


def main(folder):
    rows = collect(folder)
    print(f"{'measurement':<60} {'ours ms':>10} {'ref ms':>10} {'ratio':>9}  goal")
    for title, name, goal_ratio, goal_ms in SINGLE:
        o = rows.get(name)
        if o is None:
            print(f"{title:<60} {'(not run)':>10}")
            continue
        ratio = o.get("ratio")
        if goal_ms is not None:
            line(title, o["ms"], None, ratio, f"<= {goal_ms:g} ms", o["ms"] <= goal_ms)
        elif goal_ratio is not None and ratio is not None:
            line(title, o["ms"], None, ratio, f"ratio <= {goal_ratio:g}", ratio <= goal_ratio)
        else:
            line(title, o["ms"], None, ratio, "", True)
    for name in sorted(rows):
        if not name.endswith("/ours"):
            continue
        measure = name[: -len("/ours")]
        o, r = rows[name], rows.get(measure + "/reference")
        if r is None:
            continue
        # A benchmark that times its reference beside itself gives the ratio as a counter.
        ratio = o.get("ratio")
        if ratio is None:
            ratio = o["ms"] / r["ms"] if r["ms"] > 0 else None
        goal_ratio = o.get("goal_ratio")
        goal = f"ratio <= {goal_ratio:g}" if goal_ratio else ""
        line(measure, o["ms"], r["ms"], ratio, goal, ratio is not None and
             (not goal_ratio or ratio <= goal_ratio))
    for name in sorted(rows):
        o = rows[name]
        # Rows with a reference of their own but no goal are shown for comparison.
        if not any(k in o for k in GOAL_COUNTERS) and (
                "reference_ms" not in o or name.endswith("/ours")):
            continue
        ms = o.get("value_ms", o["ms"])
        ratio = o.get("ratio")
        goals, ok = [], True
        if "goal_ms" in o:
            goals.append(f"<= {o['goal_ms']:g} ms")
            ok = ok and ms <= o["goal_ms"]
        if "goal_ratio_max" in o:
            goals.append(f"ratio <= {o['goal_ratio_max']:g}")
            ok = ok and ratio is not None and ratio <= o["goal_ratio_max"]
        if "goal_ratio_min" in o:
            goals.append(f"ratio >= {o['goal_ratio_min']:g}")
            ok = ok and ratio is not None and ratio >= o["goal_ratio_min"]
        line(name, ms, o.get("reference_ms"), ratio, ", ".join(goals), ok)
        if "world_drawing_share" in o:
            share = o["world_drawing_share"]
            print(f"{'  of it world drawing / the rest (simulation, interface)':<60} "
                  f"{o.get('world_drawing_ms', 0):10.4f} {o.get('rest_ms', 0):10.4f} "
                  f"{share * 100:8.1f}%")
    for row, title in (("SyncBytesPerClient30Hz", "deathmatch traffic per client, 4 players, bullets"),
                       ("SyncBytesPerClient30HzTwoBots",
                        "the same, two of the players bots on the host")):
        sync = rows.get(row)
        if not sync:
            continue
        b = sync.get("bytes_per_client_per_s", 0)
        goal_b = sync.get("goal_bytes_per_s", 8000)
        print(f"{title:<60} {b:10.0f} B/s"
              f"{'':>16} <= {goal_b:g} B/s {'met' if b <= goal_b else 'MISSED'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench"))
