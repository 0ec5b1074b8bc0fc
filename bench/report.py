"""Prints the benchmark table: figure, median, budget, ratio, pass/over. Exit 1 when over."""
import json
import os
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0, "count": 1.0, "MB": 1e6}


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "count":
        return f"{v:g}"
    x = v / UNITS[unit]
    return f"{x:.0f} {unit}" if abs(x) >= 100 else f"{x:.3g} {unit}"


def main():
    budgets = json.load(open(sys.argv[1]))["figures"]
    runs = json.load(open(sys.argv[2]))["benchmarks"]
    extra = json.load(open(sys.argv[3])) if os.path.exists(sys.argv[3]) else {}
    peer = json.load(open(sys.argv[4])) if len(sys.argv) > 4 and os.path.exists(sys.argv[4]) else None
    medians = {}
    for r in runs:
        if r.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[r.get("time_unit", "ns")]
        m = {"real_time": r["real_time"] * scale}
        for k, v in r.items():
            if isinstance(v, (int, float)) and k not in ("real_time", "cpu_time", "iterations"):
                m[k] = v
        medians[r["run_name"]] = m
    rows, over = [], False
    for b in budgets:
        m = medians.get(b["bench"], {}).get(b["metric"])
        rows.append((b["figure"], m, b["budget"], b["unit"]))
    if "autoplay_wall" in extra:
        rows.append(("the whole headless autoplay of 15 levels (wall)", extra["autoplay_wall"], 30.0, "s"))
        rows.append(("the whole headless autoplay: peak memory", extra["autoplay_peak_bytes"], 128e6, "MB"))
    if "launch_median" in extra:
        rows.append(("a headless launch of the executable, exec to exit", extra["launch_median"],
                     0.05, "ms"))
    if "window_frame_two_cores" in extra:
        # Without shadows in the frame the figure is not the one asked for.
        shadowed = extra.get("window_frame_two_cores_casters", 0) > 0
        rows.append(("a gameplay frame with shadows in the window, 2 cores (taskset -c 0,1)",
                     extra["window_frame_two_cores"] if shadowed else None, 0.0167, "ms"))
    info = []
    sync = medians.get("BM_DiskSync/real_time", {}).get("real_time")
    if sync is not None:
        info.append(f"the disk's own sync of 100 appended bytes (floor of a durable save): "
                    f"{fmt(sync, 'us')}")
    if "frames_instructions" in extra:
        n = extra["frames_instructions"]
        info.append(f"instructions of 600 headless frames of level 4 (callgrind): {n:,} "
                    f"({n / 600:,.0f} per frame)")
    w = max(len(r[0]) for r in rows)
    print(f"{'figure':<{w}}  {'median':>12}  {'budget':>12}  {'ratio':>7}  result")
    for fig, m, budget, unit in rows:
        if m is None:
            res, ratio = "missing", "-"
        else:
            ok = m <= budget
            ratio = f"{m / budget:.2f}" if budget else ("0" if m == 0 else "inf")
            res = "pass" if ok else "OVER"
            over |= not ok
        print(f"{fig:<{w}}  {fmt(m, unit):>12}  {fmt(budget, unit):>12}  {ratio:>7}  {res}")
    for line in info:
        print(line)
    if extra and not extra.get("autoplay_ok", True):
        print("the autoplay did not complete all levels")
        over = True
    if peer:
        ours = medians.get("BM_FrameCallbacks/10000", {}).get("s_per_callback")
        theirs = peer.get("s_per_callback")
        if ours and theirs:
            print(f"peer (Godot 3, 10,000 nodes x 600 frames): {theirs * 1e9:.3g} ns per callback; "
                  f"Bellwood/peer = {ours / theirs:.3f}")
    sys.exit(1 if over else 0)


main()
