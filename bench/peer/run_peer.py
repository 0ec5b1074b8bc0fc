"""Measures Bellwood and Godot 3's release runner on the same work, in rounds that take turns, and
writes the medians as JSON. Run by run_peer (which installs Godot and provides a display).
  run_peer.py BUILD_DIR OUT.json [ROUNDS]

- per callback: 10,000 nodes whose per-frame callback counts (GDScript), the same nodes with no
  script (Godot's dispatch floor), minus 600 frames of no nodes; against Bellwood's
  BM_FrameCallbacks/10000.
- the world peer at 0, 100, 200, 500 and 1,000 crates: both sides build world/gen_world.py's
  expansion of world/description.json, play 600 frames of one 60 Hz step each, and report where
  the crates, the character and the agent ended; each side's empty-world frames are subtracted.
- a launch, exec to exit: Bellwood headless against Godot's runner on an empty project.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [0, 100, 200, 500, 1000]
AGREE = 0.2  # metres: the same spot on both sides
GODOT = ["godot3-runner", "--audio-driver", "Dummy", "--resolution", "64x64"]


def last_json(text, key):
    for line in reversed(text.splitlines()):
        line = line.strip()
        if line.startswith("{") and key in line:
            return json.loads(line)
    raise RuntimeError("no result in:\n" + text[-2000:])


def run(cmd, key="usec", timeout=600):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       timeout=timeout)
    if p.returncode != 0:
        raise RuntimeError(" ".join(cmd) + " failed:\n" + p.stdout[-2000:])
    return last_json(p.stdout, key)


def godot_args(project, engine_args, user_args):
    return run(GODOT + engine_args + ["--path", os.path.join(HERE, project), "--"] + user_args)


def launch_seconds(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - t


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def main():
    build, out = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    bench = os.path.join(build, "bench", "bellwood_bench")
    peer = os.path.join(build, "bench", "bellwood_world_peer")
    game = os.path.join(build, "bellwood")
    tmp = tempfile.mkdtemp()
    worlds = {}
    for n in SIZES:
        worlds[n] = os.path.join(tmp, f"world{n}.json")
        subprocess.run([sys.executable, os.path.join(HERE, "world", "gen_world.py"),
                        os.path.join(HERE, "world", "description.json"), str(n), worlds[n]],
                       check=True)

    cb = {"godot_script": [], "godot_plain": [], "bellwood": []}
    world = {n: {"bellwood": [], "godot": [], "worst": 0.0} for n in SIZES}
    launch = {"bellwood": [], "godot": []}
    data = tempfile.mkdtemp()
    load_before = os.getloadavg()
    for r in range(rounds):
        print(f"peer: round {r + 1} of {rounds}", file=sys.stderr)
        # Per callback.
        empty = godot_args("project", [], ["--nodes=0"])["usec"]
        script = godot_args("project", [], ["--nodes=10000"])
        plain = godot_args("project", [], ["--nodes=10000", "--plain"])
        per = lambda res: (res["usec"] - empty) * 1e-6 / (res["nodes"] * res["frames"])
        cb["godot_script"].append(per(script))
        cb["godot_plain"].append(per(plain))
        res = subprocess.run([bench, "--benchmark_filter=^BM_FrameCallbacks/10000$",
                              "--benchmark_format=json"], stdout=subprocess.PIPE, text=True,
                             check=True)
        cb["bellwood"].append(json.loads(res.stdout)["benchmarks"][0]["s_per_callback"])

        # The world, each size in turn on both sides.
        fixed = ["--fixed-fps", "60"]
        g_empty = godot_args("world/project", fixed, ["--frames=600"])["usec"]
        b_empty = run([peer, "--empty", "600"])["usec"]
        for n in SIZES:
            nav = os.path.join(tmp, f"nav{n}.json")
            b = run([peer, worlds[n], "--navmesh", nav])
            g = godot_args("world/project", fixed, [f"--world={worlds[n]}", f"--navmesh={nav}"])
            frames = b["frames"]
            world[n]["bellwood"].append((b["usec"] - b_empty) / frames)
            world[n]["godot"].append((g["usec"] - g_empty) / frames)
            worst = max([distance(b["character"], g["character"]),
                         distance(b["agent"], g["agent"])] +
                        [distance(x, y) for x, y in zip(b["crates"], g["crates"])])
            if len(b["crates"]) != len(g["crates"]):
                worst = float("inf")
            world[n]["worst"] = max(world[n]["worst"], worst)

        # A launch, exec to exit.
        launch["bellwood"].append(launch_seconds(
            [game, "--headless", "--seconds", "0", "--data-dir", data]))
        launch["godot"].append(launch_seconds(
            GODOT + ["--path", os.path.join(HERE, "empty"), "--quit"]))

    med = statistics.median
    result = {
        "rounds": rounds,
        "callback": {k: med(v) for k, v in cb.items()},
        "world": {str(n): {"bellwood_s": med(v["bellwood"]) * 1e-6,
                           "godot_s": med(v["godot"]) * 1e-6,
                           "ratio": med(v["bellwood"]) / med(v["godot"]),
                           "worst_m": v["worst"], "agree": v["worst"] <= AGREE}
                  for n, v in world.items()},
        "launch": {k: med(v) for k, v in launch.items()},
        "load": [load_before, os.getloadavg()],
        "cores": os.cpu_count(),
    }
    result["s_per_callback"] = result["callback"]["godot_script"]
    json.dump(result, open(out, "w"), indent=1)


main()
