"""Prints the benchmark table: figure, median, budget, ratio, pass/over. Exit 1 when over."""
import json
import os
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0, "count": 1.0, "MB": 1e6, "x": 1.0}


def fmt(v, unit):
    if v is None:
        return "-"
    if unit == "count":
        return f"{v:g}"
    if unit == "x":
        return f"{v:.3g}x"
    x = v / UNITS[unit]
    return f"{x:.0f} {unit}" if abs(x) >= 100 else f"{x:.3g} {unit}"


def print_peer(peer, medians):
    """The peer table; true when a goal against the peer is missed."""
    missed = False
    ours = medians.get("BM_FrameCallbacks/10000", {}).get("s_per_callback")
    cb = peer.get("callback", {})
    print()
    print(f"peer: Godot 3 release runner, medians of {peer.get('rounds')} interleaved rounds; "
          f"{peer.get('cores')} cores, load average {peer['load'][0][0]:.1f} before, "
          f"{peer['load'][1][0]:.1f} after")
    rows = [("per callback, Bellwood (this run)", cb.get("bellwood"), None, None),
            ("per callback, Godot GDScript", cb.get("godot_script"), cb.get("bellwood"), None),
            ("per callback, Godot plain nodes (its floor)", cb.get("godot_plain"),
             cb.get("bellwood"), 0.2)]
    print(f"{'figure':<48} {'Godot':>10} {'Bellwood':>10} {'B/G':>7} {'goal':>6}  result")
    for name, theirs, mine, goal in rows[1:]:
        ratio = mine / theirs if mine and theirs and theirs > 0 else None
        res = "-" if goal is None or ratio is None else ("pass" if ratio <= goal else "OVER")
        missed |= res == "OVER"
        print(f"{name:<48} {theirs * 1e9 if theirs else 0:>8.3g}ns {mine * 1e9 if mine else 0:>8.3g}ns "
              f"{ratio if ratio else 0:>7.3f} {goal if goal else '-':>6}  {res}")
    for n, w in peer.get("world", {}).items():
        ok = w["ratio"] <= 0.5 and w["agree"]
        missed |= not ok
        print(f"{'world peer, ' + n + ' crates (frame)':<48} {w['godot_s'] * 1e6:>8.1f}us "
              f"{w['bellwood_s'] * 1e6:>8.1f}us {w['ratio']:>7.3f} {0.5:>6}  "
              f"{'pass' if ok else 'OVER'} (positions within {w['worst_m']:.3f} m)")
    la = peer.get("launch", {})
    if la.get("godot"):
        ratio = la["bellwood"] / la["godot"]
        missed |= ratio > 0.25
        print(f"{'launch, exec to exit (empty project / headless)':<48} {la['godot'] * 1e3:>8.1f}ms "
              f"{la['bellwood'] * 1e3:>8.1f}ms {ratio:>7.3f} {0.25:>6}  "
              f"{'pass' if ratio <= 0.25 else 'OVER'}")
    if ours and cb.get("bellwood"):
        print(f"(Bellwood per callback in the suite above: {ours * 1e9:.3g} ns)")
    return missed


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
        if "extra" in b:
            # A figure bench/run measures itself; with "requires", only when that one is > 0
            # (the two-core frame counts only with shadows in it).
            m = extra.get(b["extra"])
            if m is not None and "requires" in b and not extra.get(b["requires"], 0) > 0:
                m = None
        else:
            m = medians.get(b["bench"], {}).get(b["metric"])
        rows.append((b["figure"], m, b["budget"], b["unit"]))
    for r in json.load(open(sys.argv[1])).get("ratios", []):
        big = medians.get(r["over"], {}).get(r["metric"])
        small = medians.get(r["under"], {}).get(r["metric"])
        rows.append((r["figure"], big / small if big and small else None, r["budget"], "x"))
    if "autoplay_wall" in extra:
        rows.append(("the whole headless autoplay of 15 levels (wall)", extra["autoplay_wall"], 30.0, "s"))
        if "autoplay_cpu" in extra:
            # Half of the 1.71 s (user + sys) it took before the navmesh was baked.
            rows.append(("the whole headless autoplay: CPU time (user + sys)", extra["autoplay_cpu"],
                         0.855, "s"))
        rows.append(("the whole headless autoplay: peak memory", extra["autoplay_peak_bytes"], 128e6, "MB"))
    if "launch_median" in extra:
        rows.append(("a headless launch of the executable, exec to exit", extra["launch_median"],
                     0.05, "ms"))
    if "web_wasm_gzip" in extra:
        rows.append(("browser build: bellwood.wasm + bellwood.data, gzip",
                     extra["web_wasm_gzip"] + extra["web_data_gzip"], 5e6, "MB"))
        rows.append(("browser build: page start to the first game frame (headless chromium)",
                     extra.get("web_first_frame"), 3.0, "s"))
        rows.append(("browser build: game work per level-0 frame, 412x915 phone",
                     extra.get("web_frame"), 1 / 60, "ms"))
    info = []
    if "web_frame_interval" in extra:
        info.append(f"browser build: wasm {extra['web_wasm_gzip'] / 1e6:.2f} MB + data "
                    f"{extra['web_data_gzip'] / 1e6:.2f} MB gzip; level-0 frames every "
                    f"{extra['web_frame_interval'] * 1e3:.1f} ms (p95 game work "
                    f"{extra['web_frame_p95'] * 1e3:.1f} ms) on software WebGL")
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
        over |= print_peer(peer, medians)
    sys.exit(1 if over else 0)


main()
