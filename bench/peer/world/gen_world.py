#!/usr/bin/env python3
"""Expands the world peer's description into the one world both engines build: every static box,
every crate, the character's circle and the agent's walk, for N crates.
  gen_world.py description.json N out.json"""
import json
import math
import sys

desc = json.load(open(sys.argv[1]))
n = int(sys.argv[2])


class Lcg:
    def __init__(self, seed):
        self.s = seed

    def next(self, lo, hi):
        self.s = (self.s * 1664525 + 1013904223) % (1 << 32)
        return lo + (hi - lo) * (self.s >> 8) / float(1 << 24)


def kept_clear(x, z):
    # The crates' square, and the band where the character and the agent walk.
    return (abs(x) < 52 and abs(z) < 52) or (54 < x < 82 and abs(z) < 42)


rng = Lcg(desc["seed"])
half = desc["ground"] / 2
boxes = [{"at": [0, -0.5, 0], "size": [desc["ground"], 1, desc["ground"]], "yaw": 0}]
while len(boxes) < desc["statics"] + 1:
    size = [rng.next(0.5, 6), rng.next(0.5, 3), rng.next(0.5, 6)]
    x, z, yaw = rng.next(-half + 5, half - 5), rng.next(-half + 5, half - 5), rng.next(0, 90)
    if kept_clear(x, z):
        continue
    boxes.append({"at": [round(x, 4), round(size[1] / 2, 4), round(z, 4)],
                  "size": [round(v, 4) for v in size], "yaw": round(yaw, 4)})

# Crates on a square grid about the middle, far enough apart that their circles never meet;
# they float a little above the ground, so only their set velocity moves them.
side = math.ceil(math.sqrt(n)) if n else 0
sp = desc["crate_spacing"]
crates = []
for i in range(n):
    gx, gz = i % side, i // side
    crates.append([round((gx - (side - 1) / 2) * sp, 4), 0.55, round((gz - (side - 1) / 2) * sp, 4)])

world = {"frames": desc["frames"], "hz": desc["hz"], "boxes": boxes, "crates": crates,
         "crate_speed": desc["crate_speed"], "crate_turn": desc["crate_turn"],
         "character": desc["character"], "agent": desc["agent"]}
json.dump(world, open(sys.argv[3], "w"))
