#!/usr/bin/env python3
"""Writes the shaped props of the world as binary glTF 2.0 files (assets/models/*.glb).

Every model is built here from a few solids (rounded boxes, cylinders, spheres, tori), one
triangle list per material, in metres. Axes are the game's: +x right, +y up; a model's front
faces -z (towards a player walking north), so most props need no turn in the scene. Colours
are written as sRGB hex here and stored linear, as glTF wants them.

  python3 tools/gen_models.py [OUT_DIR]
"""
import json
import math
import os
import struct
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "assets/models"

# ----------------------------------------------------------------- vector helpers


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def rot_matrix(rx, ry, rz):
    """Euler degrees, turned as yaw (y) * pitch (x) * roll (z), the scene's order."""
    ax, ay, az = (math.radians(v) for v in (rx, ry, rz))
    cx, sx, cy, sy, cz, sz = (math.cos(ax), math.sin(ax), math.cos(ay), math.sin(ay),
                              math.cos(az), math.sin(az))
    X = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    Y = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    Z = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))

    def mm(a, b):
        return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3))
                     for i in range(3))
    return mm(Y, mm(X, Z))


def apply(m, v):
    return tuple(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] for i in range(3))


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def color(hexstr):
    h = hexstr.lstrip("#")
    rgb = [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    a = int(h[6:8], 16) / 255.0 if len(h) == 8 else 1.0
    return [round(srgb_to_linear(c), 5) for c in rgb] + [round(a, 5)]


# ----------------------------------------------------------------- the mesh being built


class Model:
    def __init__(self):
        self.mats = {}    # key -> (color hex, unlit)
        self.parts = {}   # key -> [positions, normals, uvs, indices]

    def part(self, mat, unlit=False):
        key = (mat, unlit)
        if key not in self.parts:
            self.parts[key] = [[], [], [], []]
        return self.parts[key]

    def tris(self, mat, verts, tris, unlit=False, pos=(0, 0, 0), rot=None):
        """verts: [(p, n, uv)]; tris: [(a, b, c)]. Placed by `rot` (Euler degrees) then `pos`."""
        p, n, u, idx = self.part(mat, unlit)
        base = len(p)
        m = rot_matrix(*rot) if rot else None
        for (vp, vn, vu) in verts:
            if m:
                vp, vn = apply(m, vp), apply(m, vn)
            p.append(add(vp, pos))
            n.append(norm(vn))
            u.append(vu)
        for a, b, c in tris:
            # Outward winding: (b - a) x (c - a) along the normals.
            pa, pb, pc = p[base + a], p[base + b], p[base + c]
            face = cross(sub(pb, pa), sub(pc, pa))
            if dot(face, add(add(n[base + a], n[base + b]), n[base + c])) < 0:
                b, c = c, b
            idx.extend((base + a, base + b, base + c))

    # ---- solids

    def rbox(self, mat, center, size, r=0.0, seg=1, rot=None, unlit=False):
        """A box with rounded edges of radius r (0: sharp)."""
        h = [s / 2 for s in size]
        r = min(r, *[x * 0.999 for x in h])
        inner = [x - r for x in h]
        # Grid lines across each face: flat in the middle, the rim bent round in `seg` steps
        # (the faces meet at 45 degrees round every edge, so the rims join without a seam).
        def lines(k):
            if r <= 0:
                return [-h[k], h[k]]
            rim = [inner[k] + r * math.tan(math.radians(45.0 * t / seg)) for t in range(seg + 1)]
            out = [-v for v in reversed(rim)] + rim
            return out if inner[k] > 1e-9 else out[:seg + 1] + out[seg + 2:]
        verts, tris = [], []
        for axis in range(3):
            for sign in (-1, 1):
                a1, a2 = [k for k in range(3) if k != axis]
                L1, L2 = lines(a1), lines(a2)
                base = len(verts)
                for i, x1 in enumerate(L1):
                    for j, x2 in enumerate(L2):
                        q = [0.0, 0.0, 0.0]
                        q[axis] = sign * h[axis]
                        q[a1] = x1
                        q[a2] = x2
                        c = [max(-inner[k], min(inner[k], q[k])) for k in range(3)]
                        d = sub(q, c)
                        nn = norm(d) if r > 0 and dot(d, d) > 1e-12 else tuple(
                            float(sign) if k == axis else 0.0 for k in range(3))
                        pp = add(c, mul(nn, r)) if r > 0 else tuple(q)
                        verts.append((pp, nn, ((x1 + h[a1]) / (2 * h[a1]),
                                               (x2 + h[a2]) / (2 * h[a2]))))
                w = len(L2)
                for i in range(len(L1) - 1):
                    for j in range(w - 1):
                        a = base + i * w + j
                        tris.append((a, a + 1, a + w + 1))
                        tris.append((a, a + w + 1, a + w))
        self.tris(mat, verts, tris, unlit, center, rot)

    def box(self, mat, center, size, rot=None, unlit=False):
        self.rbox(mat, center, size, 0.0, 1, rot, unlit)

    def lathe(self, mat, center, profile, seg=14, rot=None, unlit=False, caps=True):
        """Around y: profile [(radius, y)] from top to bottom; flat caps where radius > 0."""
        verts, tris = [], []
        rows = len(profile)
        for r_i, (rad, y) in enumerate(profile):
            # Normal from the neighbouring profile points.
            p0 = profile[max(r_i - 1, 0)]
            p1 = profile[min(r_i + 1, rows - 1)]
            dr, dy = p1[0] - p0[0], p1[1] - p0[1]
            nr, ny = -dy, dr
            ln = math.hypot(nr, ny) or 1.0
            nr, ny = nr / ln, ny / ln
            if nr < 0:
                nr, ny = -nr, -ny
            for s in range(seg + 1):
                a = 2 * math.pi * s / seg
                d = (math.sin(a), 0.0, math.cos(a))
                verts.append(((d[0] * rad, y, d[2] * rad), (d[0] * nr, ny, d[2] * nr),
                              (s / seg, r_i / max(rows - 1, 1))))
        for r_i in range(rows - 1):
            for s in range(seg):
                a = r_i * (seg + 1) + s
                b, c, d = a + 1, a + seg + 1, a + seg + 2
                tris += [(a, c, b), (b, c, d)]
        if caps:
            for (rad, y), up in ((profile[0], 1.0), (profile[-1], -1.0)):
                if rad <= 1e-6:
                    continue
                base = len(verts)
                verts.append(((0.0, y, 0.0), (0.0, up, 0.0), (0.5, 0.5)))
                for s in range(seg + 1):
                    a = 2 * math.pi * s / seg
                    verts.append(((math.sin(a) * rad, y, math.cos(a) * rad), (0.0, up, 0.0),
                                  (0.5 + 0.5 * math.sin(a), 0.5 + 0.5 * math.cos(a))))
                for s in range(seg):
                    tris.append((base, base + 1 + s, base + 2 + s))
        self.tris(mat, verts, tris, unlit, center, rot)

    def cyl(self, mat, center, radius, height, seg=12, rot=None, unlit=False, top=None):
        """Upright along y (turn it with rot); `top` radius for a frustum."""
        t = radius if top is None else top
        self.lathe(mat, center, [(t, height / 2), (radius, -height / 2)], seg, rot, unlit)

    def sphere(self, mat, center, radius, scale=(1, 1, 1), seg=16, rings=10, rot=None,
               unlit=False):
        verts, tris = [], []
        for r_i in range(rings + 1):
            th = math.pi * r_i / rings
            for s in range(seg + 1):
                ph = 2 * math.pi * s / seg
                d = (math.sin(th) * math.sin(ph), math.cos(th), math.sin(th) * math.cos(ph))
                p = (d[0] * radius * scale[0], d[1] * radius * scale[1], d[2] * radius * scale[2])
                n = norm((d[0] / scale[0], d[1] / scale[1], d[2] / scale[2]))
                verts.append((p, n, (s / seg, r_i / rings)))
        for r_i in range(rings):
            for s in range(seg):
                a = r_i * (seg + 1) + s
                b, c, d = a + 1, a + seg + 1, a + seg + 2
                if r_i > 0:
                    tris.append((a, c, b))
                if r_i < rings - 1:
                    tris.append((b, c, d))
        self.tris(mat, verts, tris, unlit, center, rot)

    def torus(self, mat, center, R, r, seg=20, sides=8, rot=None, unlit=False, arc=1.0):
        """In the xz plane around y."""
        verts, tris = [], []
        segs = seg
        for i in range(segs + 1):
            a = 2 * math.pi * arc * i / segs
            ca, sa = math.cos(a), math.sin(a)
            for j in range(sides + 1):
                b = 2 * math.pi * j / sides
                cb, sb = math.cos(b), math.sin(b)
                n = (ca * cb, sb, sa * cb)
                p = ((R + r * cb) * ca, r * sb, (R + r * cb) * sa)
                verts.append((p, n, (i / segs, j / sides)))
        for i in range(segs):
            for j in range(sides):
                a = i * (sides + 1) + j
                b, c, d = a + 1, a + sides + 1, a + sides + 2
                tris += [(a, c, b), (b, c, d)]
        self.tris(mat, verts, tris, unlit, center, rot)

    # ---- output

    def glb(self, path):
        keys = list(self.parts)
        bin_ = bytearray()
        views, accessors, prims, materials = [], [], [], []

        def push(data, target):
            while len(bin_) % 4:
                bin_.append(0)
            off = len(bin_)
            bin_.extend(data)
            views.append({"buffer": 0, "byteOffset": off, "byteLength": len(data),
                          "target": target})
            return len(views) - 1

        used_unlit = False
        for k in keys:
            p, n, u, idx = self.parts[k]
            mat, unlit = k
            pos = push(struct.pack(f"<{len(p) * 3}f", *[c for v in p for c in v]), 34962)
            lo = [min(v[i] for v in p) for i in range(3)]
            hi = [max(v[i] for v in p) for i in range(3)]
            accessors.append({"bufferView": pos, "componentType": 5126, "count": len(p),
                              "type": "VEC3", "min": lo, "max": hi})
            nv = push(struct.pack(f"<{len(n) * 3}f", *[c for v in n for c in v]), 34962)
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(n),
                              "type": "VEC3"})
            uv = push(struct.pack(f"<{len(u) * 2}f", *[c for v in u for c in v]), 34962)
            accessors.append({"bufferView": uv, "componentType": 5126, "count": len(u),
                              "type": "VEC2"})
            big = len(p) > 65535
            iv = push(struct.pack(f"<{len(idx)}{'I' if big else 'H'}", *idx), 34963)
            accessors.append({"bufferView": iv, "componentType": 5125 if big else 5123,
                              "count": len(idx), "type": "SCALAR"})
            m = {"name": mat, "pbrMetallicRoughness": {"baseColorFactor": color(mat),
                                                       "metallicFactor": 0.0,
                                                       "roughnessFactor": 0.8}}
            if color(mat)[3] < 1.0:
                m["alphaMode"] = "BLEND"
            if unlit:
                m["extensions"] = {"KHR_materials_unlit": {}}
                used_unlit = True
            materials.append(m)
            a0 = len(accessors) - 4
            prims.append({"attributes": {"POSITION": a0, "NORMAL": a0 + 1, "TEXCOORD_0": a0 + 2},
                          "indices": a0 + 3, "material": len(materials) - 1})
        while len(bin_) % 4:
            bin_.append(0)
        doc = {"asset": {"version": "2.0", "generator": "Bellwood tools/gen_models.py"},
               "scene": 0, "scenes": [{"nodes": [0]}],
               "nodes": [{"name": os.path.splitext(os.path.basename(path))[0], "mesh": 0}],
               "meshes": [{"primitives": prims}], "materials": materials,
               "accessors": accessors, "bufferViews": views,
               "buffers": [{"byteLength": len(bin_)}]}
        if used_unlit:
            doc["extensionsUsed"] = ["KHR_materials_unlit"]
        js = json.dumps(doc, separators=(",", ":")).encode()
        while len(js) % 4:
            js += b" "
        total = 12 + 8 + len(js) + 8 + len(bin_)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, total))
            f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
            f.write(struct.pack("<II", len(bin_), 0x004E4942) + bytes(bin_))


# ----------------------------------------------------------------- the props

WOOD, WOOD_DARK, METAL, BLACK = "#c89a5e", "#6b4226", "#b8bec6", "#1c1c1c"


def school_bag(body="#2e7d32", trim="#1b4d1f"):
    """Grip (the top handle) at the origin; the bag hangs below it."""
    m = Model()
    m.rbox(body, (0, -0.25, 0), (0.42, 0.36, 0.2), 0.06)
    m.rbox(body, (0, -0.32, -0.115), (0.3, 0.18, 0.06), 0.03)        # front pocket
    m.rbox(trim, (0, -0.16, -0.105), (0.36, 0.14, 0.02), 0.01)       # flap
    m.box(METAL, (0, -0.2, -0.12), (0.05, 0.03, 0.012))              # buckle
    for x in (-0.12, 0.12):
        m.box(trim, (x, -0.25, 0.108), (0.045, 0.34, 0.012))         # straps at the back
    m.torus(trim, (0, -0.04, 0), 0.06, 0.012, rot=(90, 0, 0), arc=0.5, seg=12)  # handle
    m.rbox(trim, (0, -0.07, 0), (0.44, 0.02, 0.21), 0.008)           # zip line
    return m


def keys():
    """The ring at the origin; two keys and a fob hang from it."""
    m = Model()
    m.torus("#d4af37", (0, 0, 0), 0.022, 0.004, rot=(90, 0, 0), seg=16, sides=6)
    for i, (ang, col) in enumerate(((-18, "#d4af37"), (14, "#c0c0c0"))):
        k = Model()
        m.cyl(col, (0, 0, 0), 0.018, 0.005, seg=14, rot=(90, 0, 0))
        # head, shank and teeth of one key, turned about the ring
        r = (0, 0, ang)
        for (c, s) in (((0, -0.035, 0), (0.034, 0.028, 0.005)),
                       ((0, -0.075, 0), (0.012, 0.06, 0.004)),
                       ((0.009, -0.085, 0), (0.01, 0.008, 0.004)),
                       ((0.009, -0.1, 0), (0.008, 0.008, 0.004))):
            m.box(col, c, s, rot=r)
        del k
    m.rbox("#d03a2f", (0.0, -0.05, 0.012), (0.04, 0.06, 0.012), 0.005, rot=(0, 0, 35))
    return m


def badge(band="#1f77d0"):
    """The clip at the origin; the card hangs below."""
    m = Model()
    m.rbox("#f7f7f2", (0, -0.085, 0), (0.09, 0.13, 0.006), 0.006)
    m.box(band, (0, -0.035, -0.0035), (0.088, 0.03, 0.002))
    m.box("#c9a27e", (-0.022, -0.085, -0.0035), (0.03, 0.036, 0.002))   # photo
    for i in range(3):
        m.box("#555a60", (0.02, -0.072 - i * 0.012, -0.0035), (0.035, 0.005, 0.002))
    m.box(band, (0, -0.135, -0.0035), (0.088, 0.012, 0.002))
    m.rbox(METAL, (0, -0.012, 0), (0.02, 0.03, 0.01), 0.004)           # clip
    m.torus(band, (0, 0.02, 0), 0.02, 0.003, rot=(90, 0, 0), seg=14, sides=5)  # lanyard loop
    return m


def notes_stack():
    """Papers lying flat, 0.4 x 0.3, centred."""
    m = Model()
    for i, (yaw, col) in enumerate(((4, "#fff3d6"), (-3, "#ffffff"), (1, "#fff9e6"))):
        m.box(col, (0, -0.008 + i * 0.006, 0), (0.3, 0.004, 0.4), rot=(0, yaw, 0))
    for i in range(9):
        m.box("#6d8fc7", (0, 0.0085, 0.15 - i * 0.035), (0.24, 0.001, 0.004), rot=(0, 1, 0))
    m.box("#e05a4f", (-0.1, 0.0085, 0), (0.003, 0.001, 0.38), rot=(0, 1, 0))
    m.cyl("#2f66c4", (0.08, 0.013, -0.05), 0.005, 0.17, seg=8, rot=(90, 30, 0))   # pen
    return m


def timetable():
    """A sheet standing up, 0.5 x 0.36, face to -z, centred."""
    m = Model()
    m.box("#ffffff", (0, 0, 0), (0.5, 0.36, 0.006))
    m.box("#1f4e79", (0, 0.15, -0.004), (0.48, 0.05, 0.002))
    cols = ["#f6c85f", "#6fb07f", "#e57373", "#64b5f6", "#ba68c8"]
    for r in range(4):
        for c in range(5):
            m.box(cols[(r + c * 2) % 5], (-0.19 + c * 0.095, 0.08 - r * 0.065, -0.004),
                  (0.085, 0.055, 0.002))
    m.sphere("#d32f2f", (0, 0.165, -0.01), 0.012)                    # pin
    return m


def atm():
    """1.1 x 1.9 x 0.6, centred; the front with screen and keypad faces -z."""
    m = Model()
    m.rbox("#24466e", (0, 0, 0.02), (1.1, 1.9, 0.56), 0.05)
    m.rbox("#dfe5ec", (0, 0.05, -0.25), (0.9, 1.5, 0.06), 0.02)        # front panel
    m.rbox("#1e2a36", (0, 0.42, -0.29), (0.62, 0.46, 0.04), 0.015)     # screen bezel
    m.box("#7fd3ff", (0, 0.42, -0.312), (0.52, 0.36, 0.01), unlit=True)
    m.box("#ffffff", (0, 0.52, -0.318), (0.4, 0.04, 0.004), unlit=True)
    m.box("#3aa0e0", (0, 0.36, -0.318), (0.3, 0.08, 0.004), unlit=True)
    # keypad on a sloped shelf
    m.rbox("#b0b8c2", (0, -0.05, -0.33), (0.5, 0.08, 0.2), 0.01, rot=(-20, 0, 0))
    for r in range(4):
        for c in range(3):
            col = "#f5f5f5" if r < 3 else ("#e53935", "#f5f5f5", "#43a047")[c]
            m.rbox(col, (-0.11 + c * 0.11, -0.018 - r * 0.0, -0.37 + r * 0.045),
                   (0.08, 0.03, 0.035), 0.006, rot=(-20, 0, 0))
    # card slot with its light, cash slot below
    m.rbox("#101418", (0.3, 0.05, -0.29), (0.16, 0.05, 0.04), 0.01)
    m.box("#2ee66b", (0.3, 0.09, -0.305), (0.1, 0.012, 0.01), unlit=True)
    m.rbox("#101418", (0, -0.3, -0.29), (0.5, 0.07, 0.05), 0.01)
    m.box("#4d5560", (0, -0.3, -0.31), (0.44, 0.015, 0.02))
    # header sign
    m.rbox("#f1c40f", (0, 0.87, -0.22), (1.0, 0.14, 0.1), 0.03)
    m.box("#1f4e79", (0, 0.87, -0.275), (0.6, 0.07, 0.01), unlit=True)
    m.rbox("#1a3450", (0, -0.9, 0.0), (1.12, 0.1, 0.6), 0.02)         # plinth
    return m


def wardrobe(body="#7b4a2c", door="#98603a"):
    """1.8 wide x 2.0 x 0.8 deep, centred; the doors face -z."""
    m = Model()
    m.rbox(body, (0, -0.02, 0.02), (1.8, 1.86, 0.76), 0.02)
    m.rbox(body, (0, 0.95, 0), (1.86, 0.1, 0.82), 0.03)               # cornice
    for x in (-0.8, 0.8):
        for z in (-0.3, 0.3):
            m.cyl(WOOD_DARK, (x, -0.97, z), 0.04, 0.06, seg=10)         # feet
    for x in (-0.445, 0.445):
        m.rbox(door, (x, 0.0, -0.37), (0.87, 1.76, 0.04), 0.012)
        m.rbox(body, (x, 0.35, -0.395), (0.7, 0.8, 0.012), 0.01)        # panels
        m.rbox(body, (x, -0.5, -0.395), (0.7, 0.6, 0.012), 0.01)
    for x in (-0.05, 0.05):
        m.cyl("#d9c27a", (x, 0.05, -0.41), 0.012, 0.22, seg=10)         # handles
    return m


def fridge_body():
    """0.8 x 1.8 x 0.8, centred, its open front to -z (the door is a model of its own)."""
    m = Model()
    w, h, d, t = 0.8, 1.8, 0.8, 0.05
    m.rbox("#f4f7fb", (0, 0, t / 2), (w, h, d - t), 0.03)              # shell, opening at -z
    m.box("#e6edf4", (0, 0, -d / 2 + t + 0.001), (w - 2 * t, h - 2 * t, 0.002))
    for y in (-0.45, -0.05, 0.35):
        m.box("#cfe8ff88", (0, y, -0.14), (w - 2 * t, 0.015, 0.5))     # glass shelves
    m.cyl("#f2c94c", (-0.15, -0.33, -0.2), 0.05, 0.18, seg=12)        # a jar and a bottle
    m.cyl("#6fcf97", (0.15, 0.07 + 0.1, -0.2), 0.04, 0.3, seg=12)
    m.rbox("#e6c17a", (0.1, -0.42, -0.25), (0.25, 0.06, 0.18), 0.02)  # sandwich box
    m.box("#eaf6ff", (0, 0.83, -0.32), (0.6, 0.03, 0.1), unlit=True)  # light
    return m


def fridge_door(handle_z=0.7):
    """The door leaf on its hinge at the origin, along +z, its outside to -x."""
    m = Model()
    m.rbox("#f4f7fb", (0, 0.9, 0.39), (0.05, 1.72, 0.78), 0.02)
    m.box("#cdd5de", (-0.027, 1.2, 0.39), (0.004, 0.012, 0.74))       # freezer line
    m.rbox(METAL, (-0.05, 1.0, handle_z), (0.03, 0.5, 0.03), 0.01)
    m.box(METAL, (-0.035, 1.22, handle_z), (0.03, 0.03, 0.03))
    m.box(METAL, (-0.035, 0.78, handle_z), (0.03, 0.03, 0.03))
    m.rbox("#dde4ea", (0.03, 0.9, 0.39), (0.02, 1.6, 0.7), 0.01)      # inner liner
    return m


def fridge():
    """The whole fridge, centred, its door to -z."""
    m = Model()
    m.rbox("#f4f7fb", (0, 0, 0), (0.8, 1.8, 0.8), 0.04)
    m.box("#cdd5de", (0, 0.3, -0.401), (0.76, 0.012, 0.004))
    for y0, y1 in ((0.45, 0.8), (-0.6, 0.2)):
        m.rbox(METAL, (0.3, (y0 + y1) / 2, -0.43), (0.03, y1 - y0, 0.03), 0.01)
    m.box("#9aa3ad", (0, -0.88, -0.395), (0.7, 0.03, 0.01))
    return m


def canteen_counter():
    """10 x 1.0 x 1.4, centred; the serving side faces -z."""
    m = Model()
    m.rbox("#b0b7bf", (0, -0.05, 0), (10, 0.9, 1.3), 0.03)
    for i in range(10):
        m.rbox("#98a1ab", (-4.5 + i, -0.08, -0.655), (0.9, 0.7, 0.02), 0.01)   # front panels
    m.rbox("#dfe4e8", (0, 0.43, 0), (10.1, 0.06, 1.4), 0.02)                   # steel top
    m.box("#454b52", (0, -0.48, -0.6), (10, 0.06, 0.05))                        # kick plate
    foods = ["#e8a33d", "#7cb342", "#f4e3b1", "#c0392b", "#f6d365"]
    for i in range(8):
        x = -4.2 + i * 1.2
        m.rbox("#c7ccd1", (x, 0.48, 0.25), (0.9, 0.06, 0.5), 0.01)             # pans
        m.rbox(foods[i % 5], (x, 0.5, 0.25), (0.8, 0.04, 0.42), 0.02)
    m.box("#d7f0ff66", (0, 0.78, -0.1), (10, 0.5, 0.015), rot=(-12, 0, 0))      # sneeze guard
    for x in (-4.9, -2.5, 0, 2.5, 4.9):
        m.cyl(METAL, (x, 0.66, -0.08), 0.015, 0.45, seg=8)
    m.rbox("#ffffff", (0, 0.98, -0.05), (10, 0.04, 0.1), 0.01)                  # lamp rail
    m.box("#fff3c4", (0, 0.955, -0.05), (9.6, 0.01, 0.06), unlit=True)
    return m


def burger():
    """0.3 across, 0.18 tall, centred."""
    m = Model()
    m.lathe("#d9953b", (0, -0.065, 0), [(0.13, 0.02), (0.145, 0.0), (0.14, -0.02), (0.12, -0.025)],
            seg=20)
    m.cyl("#6b3a1e", (0, -0.025, 0), 0.15, 0.04, seg=20)                      # patty
    m.box("#f4c430", (0, 0.0, 0), (0.22, 0.012, 0.22), rot=(0, 45, 0))         # cheese
    m.cyl("#c0392b", (0, 0.012, 0), 0.13, 0.014, seg=18)                        # tomato
    m.cyl("#5cb85c", (0, 0.024, 0), 0.155, 0.01, seg=14)                        # lettuce
    prof = [(0.0, 0.09), (0.06, 0.085), (0.11, 0.065), (0.14, 0.04), (0.15, 0.03)]
    m.lathe("#e0a04a", (0, 0, 0), prof, seg=20)
    for i in range(14):
        a = i * 2.4
        rr = 0.03 + 0.085 * ((i * 37) % 10) / 10
        y = 0.09 - (rr / 0.15) ** 2 * 0.06
        m.sphere("#fff4d6", (math.cos(a) * rr, y + 0.003, math.sin(a) * rr), 0.007,
                 scale=(1.6, 0.7, 1), seg=6, rings=4, rot=(0, i * 40, 0))
    return m


def story_book(cover="#8e44ad"):
    """0.3 x 0.06 x 0.22 lying flat, centred, the spine to -x."""
    m = Model()
    m.rbox(cover, (0, 0.025, 0), (0.3, 0.01, 0.22), 0.004)
    m.rbox(cover, (0, -0.025, 0), (0.3, 0.01, 0.22), 0.004)
    m.cyl(cover, (-0.145, 0, 0), 0.03, 0.22, seg=12, rot=(90, 0, 0))           # spine
    m.box("#fbf3dd", (0.006, 0, 0), (0.28, 0.042, 0.205))                       # pages
    m.rbox("#f1c40f", (0.03, 0.031, 0), (0.12, 0.003, 0.1), 0.003)              # cover picture
    m.sphere("#f39c12", (0.03, 0.033, 0), 0.025, scale=(1, 0.15, 1), seg=10, rings=5)
    return m


def school_desk():
    """1.2 x 0.76 x 0.6, its feet on the origin."""
    m = Model()
    m.rbox(WOOD, (0, 0.735, 0), (1.2, 0.04, 0.6), 0.015)
    m.rbox("#8b97a6", (0, 0.62, 0.05), (1.08, 0.12, 0.46), 0.01)               # book tray
    for x in (-0.54, 0.54):
        for z in (-0.24, 0.24):
            m.cyl("#5f6b78", (x, 0.36, z), 0.02, 0.72, seg=10)
        m.cyl("#5f6b78", (x, 0.12, 0), 0.015, 0.5, seg=8, rot=(90, 0, 0))
    m.cyl("#5f6b78", (0, 0.12, 0), 0.015, 1.08, seg=8, rot=(0, 0, 90))         # foot rail
    m.rbox("#2f66c4", (0.25, 0.765, 0.05), (0.24, 0.02, 0.18), 0.004)          # exercise book
    m.cyl("#f1c40f", (-0.2, 0.762, -0.1), 0.006, 0.16, seg=6, rot=(90, 70, 0))  # pencil
    return m


def school_chair(col="#3f6fb0"):
    """Seat 0.45 x 0.42 at 0.42 m, the back to -z; faces +z (the desk)."""
    m = Model()
    m.rbox(col, (0, 0.43, 0), (0.45, 0.04, 0.42), 0.015)
    m.rbox(col, (0, 0.72, -0.2), (0.44, 0.26, 0.035), 0.015, rot=(-6, 0, 0))
    for x in (-0.19, 0.19):
        for z in (-0.17, 0.17):
            m.cyl("#4a4f55", (x, 0.205, z), 0.013, 0.41, seg=8)
        m.cyl("#4a4f55", (x, 0.6, -0.2), 0.012, 0.36, seg=8)                   # back posts
    return m


def car_body(paint="#c0392b"):
    """The car round its centre of mass: 1.8 x 4.2 body, cabin behind the middle, its nose
    to +z (the way it drives). No wheels: they turn, so they are models of their own."""
    m = Model()
    glass = "#2b3e55"
    m.rbox(paint, (0, 0.25, 0), (1.8, 0.55, 4.2), 0.14)
    m.rbox(paint, (0, 0.56, 1.35), (1.7, 0.12, 1.3), 0.06)                     # bonnet
    # cabin: a frame round its windows
    m.rbox(paint, (0, 0.86, -0.35), (1.55, 0.5, 2.1), 0.16)
    m.box(glass, (0, 0.86, 0.71), (1.36, 0.38, 0.03), rot=(-28, 0, 0))         # windscreen
    m.box(glass, (0, 0.88, -1.41), (1.3, 0.34, 0.03), rot=(24, 0, 0))          # rear window
    for x in (-0.776, 0.776):
        m.box(glass, (x, 0.88, -0.05), (0.01, 0.32, 0.8))
        m.box(glass, (x, 0.88, -0.95), (0.01, 0.3, 0.7))
    m.rbox("#2b2b2b", (0, 0.1, 2.12), (1.75, 0.2, 0.12), 0.05)                 # bumpers
    m.rbox("#2b2b2b", (0, 0.1, -2.12), (1.75, 0.2, 0.12), 0.05)
    m.box("#1a1a1a", (0, 0.3, 2.105), (0.8, 0.16, 0.02))                       # grille
    for x in (-0.62, 0.62):
        m.rbox("#fffbe0", (x, 0.35, 2.09), (0.32, 0.13, 0.04), 0.03, unlit=True)
        m.rbox("#e02020", (x, 0.35, -2.09), (0.3, 0.12, 0.04), 0.03, unlit=True)
        m.rbox(paint, (x * 1.45, 0.75, 0.45), (0.12, 0.1, 0.2), 0.03)          # mirrors
    for z in (-0.5, 0.35):
        for x in (-0.905, 0.905):
            m.box("#d8d8d8", (x, 0.42, z), (0.02, 0.03, 0.16))                 # door handles
    for z in (-1.35, 1.35):
        for x in (-0.9, 0.9):
            m.cyl("#141414", (x, -0.02, z), 0.42, 0.04, seg=20, rot=(0, 0, 90))  # wheel arches
    return m


def wheel():
    """Radius 0.36, 0.26 wide, its axle along x."""
    m = Model()
    m.lathe("#1d1d1d", (0, 0, 0), [(0.3, 0.13), (0.35, 0.125), (0.36, 0.07), (0.36, -0.07),
                                   (0.35, -0.125), (0.3, -0.13)], seg=24, rot=(0, 0, 90))
    m.cyl("#c9ced6", (0, 0, 0), 0.23, 0.262, seg=20, rot=(0, 0, 90))
    for side in (-1, 1):
        m.cyl("#8a9099", (side * 0.133, 0, 0), 0.07, 0.01, seg=14, rot=(0, 0, 90))
        for k in range(5):
            a = k * 72
            m.box("#8a9099", (side * 0.134, 0, 0), (0.012, 0.04, 0.4), rot=(a, 0, 0))
    return m


def tree(kind=0):
    """Feet on the origin: a trunk and a crown of overlapping leaf balls."""
    m = Model()
    bark, leaves = "#7a5230", ("#3f8f3a", "#4fa045", "#357a31")
    m.cyl(bark, (0, 1.1, 0), 0.16, 2.2, seg=10, top=0.11)
    m.cyl(bark, (0.25, 2.0, 0), 0.05, 0.8, seg=6, rot=(0, 0, -40))
    if kind == 0:
        for (c, r, col) in (((0, 3.0, 0), 1.15, 0), ((0.6, 2.7, 0.3), 0.8, 1),
                            ((-0.55, 2.8, -0.2), 0.85, 2), ((0.1, 3.6, -0.2), 0.75, 1),
                            ((-0.2, 2.6, 0.55), 0.7, 0)):
            m.sphere(leaves[col], c, r, scale=(1, 0.9, 1), seg=10, rings=7)
    else:
        for i, (y, r) in enumerate(((2.0, 1.2), (2.8, 0.95), (3.5, 0.65))):
            m.cyl(leaves[i % 3], (0, y, 0), r, 1.1, seg=14, top=0.08)
    return m


def door_leaf(handle_side):
    """0.98 x 2.1 x 0.08, centred; the handle (both faces) towards `handle_side` (-1: -x)."""
    m = Model()
    m.rbox("#8b5a2b", (0, 0, 0), (0.98, 2.1, 0.08), 0.012)
    for face in (-1, 1):
        z = face * 0.043
        for (y, hgt) in ((0.45, 0.8), (-0.5, 0.8)):
            m.rbox("#7a4c22", (0, y, z), (0.7, hgt, 0.012), 0.01)
        m.box("#a8d4f0", (0, 0.45, z * 1.05), (0.5, 0.55, 0.006))              # window
        hx = handle_side * 0.39
        m.cyl("#d9c27a", (hx, -0.05, face * 0.055), 0.03, 0.02, seg=12, rot=(90, 0, 0))
        m.rbox("#d9c27a", (hx - handle_side * 0.05, -0.05, face * 0.075), (0.13, 0.022, 0.022),
               0.01)
    return m


def door_frame():
    """The lintel over a door, 2.4 x 0.3 x 0.3, centred, with a moulding."""
    m = Model()
    m.rbox("#d8d0c0", (0, 0, 0), (2.4, 0.3, 0.3), 0.02)
    m.rbox("#c8bfae", (0, -0.12, 0), (2.3, 0.05, 0.34), 0.015)
    return m


def marker_arrow(main="#ffb300", rim="#fff3c4"):
    """An arrow pointing down at a place, about 0.6 tall, centred."""
    m = Model()
    m.cyl(main, (0, -0.15, 0), 0.001, 0.3, seg=24, top=0.24)
    m.cyl(main, (0, 0.16, 0), 0.1, 0.3, seg=16)
    m.torus(rim, (0, 0.0, 0), 0.24, 0.025, seg=24, sides=8)
    m.sphere(rim, (0, 0.33, 0), 0.1, seg=14, rings=8)
    return m


# ---- the house

def bed(cover="#8e6bbf"):
    """2.0 x 0.6 x 2.6, centred; the headboard at -z. The headboard and its posts rise above
    the block the teacher bumps into (they stand at the wall)."""
    m = Model()
    frame = "#9a6a3c"
    m.rbox(frame, (0, -0.12, 0), (2.0, 0.2, 2.6), 0.03)                       # base
    for x in (-0.94, 0.94):
        for z in (-1.24, 1.24):
            m.rbox(WOOD_DARK, (x, -0.25, z), (0.1, 0.1, 0.1), 0.015)          # feet
    m.rbox("#f7f4ee", (0, 0.07, 0.02), (1.9, 0.2, 2.5), 0.07)                  # mattress
    # The duvet over the lower two thirds, falling over the sides and the foot.
    m.rbox(cover, (0, 0.18, 0.38), (1.96, 0.06, 1.86), 0.03)
    for x in (-0.97, 0.97):
        m.rbox(cover, (x, 0.06, 0.38), (0.04, 0.22, 1.86), 0.015)
    m.rbox(cover, (0, 0.06, 1.29), (1.96, 0.22, 0.04), 0.015)
    m.rbox("#f7f4ee", (0, 0.215, -0.5), (1.96, 0.02, 0.3), 0.01)              # folded sheet
    for z in (0.0, 0.5, 1.0):                                                   # quilt bands
        m.box("#b79be0", (0, 0.212, z), (1.962, 0.008, 0.12))
    m.rbox(frame, (0, 0.25, -1.26), (2.0, 0.9, 0.08), 0.03)                   # headboard
    m.rbox("#b07d4a", (0, 0.33, -1.215), (1.7, 0.55, 0.02), 0.02)
    for x in (-0.97, 0.97):
        m.cyl(frame, (x, 0.15, -1.26), 0.05, 1.1, seg=10)
        m.sphere(frame, (x, 0.72, -1.26), 0.06, seg=10, rings=6)
    m.rbox(frame, (0, 0.05, 1.27), (2.0, 0.5, 0.06), 0.02)                    # footboard
    for x in (-0.97, 0.97):
        m.cyl(frame, (x, 0.02, 1.27), 0.045, 0.64, seg=10)
    return m


def pillows():
    """Two pillows side by side, 1.6 x 0.16 x 0.5, centred."""
    m = Model()
    for x in (-0.41, 0.41):
        m.rbox("#ffffff", (x, 0, 0), (0.76, 0.14, 0.46), 0.065, seg=3)
    return m


def bedroom_desk():
    """1.6 x 0.76 x 0.7, centred, the knee space to -z; a lamp and books on the top."""
    m = Model()
    m.rbox(WOOD, (0, 0.36, 0), (1.6, 0.04, 0.7), 0.012)                        # top
    m.rbox(WOOD, (0.55, -0.02, 0.0), (0.48, 0.72, 0.64), 0.012)               # drawer unit
    for i, y in enumerate((0.22, -0.02, -0.26)):
        m.rbox("#d9ae74", (0.55, y, -0.325), (0.42, 0.2, 0.02), 0.01)
        m.rbox(METAL, (0.55, y + 0.05, -0.34), (0.14, 0.02, 0.02), 0.008)
    for z in (-0.3, 0.3):
        m.rbox(WOOD, (-0.76, -0.02, z), (0.05, 0.72, 0.05), 0.01)             # legs
    m.rbox(WOOD, (-0.1, 0.2, 0.32), (1.2, 0.28, 0.02), 0.006)                 # modesty panel
    # lamp
    m.cyl("#2f3640", (-0.55, 0.39, 0.15), 0.08, 0.02, seg=14)
    m.cyl("#2f3640", (-0.55, 0.55, 0.15), 0.012, 0.3, seg=8)
    m.cyl("#f6e3a1", (-0.55, 0.72, 0.15), 0.07, 0.12, seg=14, top=0.04)
    # books, one standing, two lying
    m.rbox("#c0392b", (0.25, 0.395, 0.15), (0.22, 0.03, 0.16), 0.004)
    m.rbox("#2f66c4", (0.27, 0.425, 0.14), (0.2, 0.03, 0.15), 0.004, rot=(0, 8, 0))
    m.rbox("#27ae60", (-0.2, 0.49, 0.22), (0.04, 0.22, 0.16), 0.004)
    m.rbox("#f39c12", (-0.15, 0.48, 0.22), (0.04, 0.2, 0.15), 0.004)
    # its chair, pushed in under the top
    chair = "#3d6e8f"
    m.rbox(chair, (-0.22, 0.07, -0.12), (0.42, 0.04, 0.4), 0.015)
    m.rbox(chair, (-0.22, 0.36, -0.31), (0.42, 0.26, 0.035), 0.015, rot=(-6, 0, 0))
    for x in (-0.4, -0.04):
        for z in (-0.29, 0.05):
            m.cyl("#4a4f55", (x, -0.16, z), 0.012, 0.44, seg=8)
        m.cyl("#4a4f55", (x, 0.22, -0.31), 0.012, 0.32, seg=8)
    return m


def kitchen_counter():
    """3.0 wide x 0.9 x 0.8 deep, centred, the cupboard doors to -z: a sink and a hob."""
    m = Model()
    m.rbox("#f2f2ee", (0, -0.04, 0.02), (3.0, 0.82, 0.76), 0.01)              # carcass
    m.rbox("#3d3d3d", (0, -0.42, -0.33), (2.96, 0.06, 0.04))                   # plinth
    for i in range(5):
        x = -1.2 + i * 0.6
        m.rbox("#6fa3c7", (x, -0.02, -0.37), (0.57, 0.68, 0.02), 0.01)        # doors
        m.rbox(METAL, (x + 0.2, 0.22, -0.39), (0.02, 0.14, 0.02), 0.008)       # handles
    m.rbox("#7a6a5a", (0, 0.42, 0), (3.04, 0.06, 0.82), 0.012)                 # worktop
    # sink with its tap
    m.rbox(METAL, (-0.7, 0.448, 0.0), (0.6, 0.012, 0.46), 0.01)
    m.rbox("#8c939b", (-0.7, 0.452, 0.0), (0.5, 0.006, 0.36), 0.01)
    m.cyl(METAL, (-0.7, 0.55, 0.28), 0.02, 0.2, seg=8)
    m.cyl(METAL, (-0.7, 0.64, 0.19), 0.014, 0.2, seg=8, rot=(90, 0, 0))
    # hob with four rings
    m.rbox("#1c1c1c", (0.7, 0.455, 0.0), (0.6, 0.012, 0.52), 0.01)
    for dx in (-0.14, 0.14):
        for dz in (-0.12, 0.12):
            m.torus("#5a5a5a", (0.7 + dx, 0.463, dz), 0.07, 0.008, seg=16, sides=5)
    # kettle and a bowl of fruit
    m.cyl("#e74c3c", (0.15, 0.54, 0.15), 0.08, 0.18, seg=14, top=0.065)
    m.cyl("#e74c3c", (0.15, 0.64, 0.15), 0.02, 0.03, seg=8)
    m.lathe("#f5f5f5", (-1.25, 0.49, 0.12), [(0.13, 0.04), (0.1, 0.0), (0.05, -0.04)], seg=16)
    for (dx, dz, c) in ((0, 0, "#e67e22"), (0.06, 0.04, "#c0392b"), (-0.05, 0.05, "#f1c40f")):
        m.sphere(c, (-1.25 + dx, 0.545, 0.12 + dz), 0.045, seg=10, rings=6)
    return m


def sofa(cover="#3d6e8f", dark="#2f5670"):
    """2.4 x 0.8 x 0.9, centred; sits to -z, the back at +z."""
    m = Model()
    m.rbox(dark, (0, -0.22, 0.0), (2.3, 0.26, 0.86), 0.05)                   # base
    for x in (-1.05, 1.05):
        for z in (-0.36, 0.36):
            m.cyl(WOOD_DARK, (x, -0.37, z), 0.03, 0.06, seg=8)                # feet
    for x in (-0.5, 0.5):
        m.rbox(cover, (x, -0.02, -0.06), (0.98, 0.16, 0.7), 0.06, seg=2)       # seat cushions
        m.rbox(cover, (x, 0.2, 0.25), (0.96, 0.4, 0.2), 0.08, seg=2, rot=(-10, 0, 0))  # backs
    m.rbox(dark, (0, 0.12, 0.37), (2.3, 0.56, 0.16), 0.05)                    # back frame
    for x in (-1.11, 1.11):
        m.rbox(dark, (x, 0.0, 0.0), (0.18, 0.5, 0.9), 0.07, seg=2)             # arms
    m.rbox("#f1c40f", (-0.75, 0.14, 0.1), (0.36, 0.32, 0.1), 0.07, seg=2, rot=(-15, 20, 0))
    return m


def hall_table():
    """1.2 x 0.8 x 0.6, centred: a console table with a drawer, a plant at one end."""
    m = Model()
    m.rbox("#8b5a2b", (0, 0.38, 0), (1.2, 0.04, 0.6), 0.012)
    m.rbox("#7a4c22", (0, 0.29, 0), (1.1, 0.14, 0.52), 0.008)                 # apron
    m.rbox("#a36a36", (0, 0.29, -0.265), (0.5, 0.1, 0.02), 0.008)             # drawer
    m.sphere("#d9c27a", (0, 0.29, -0.28), 0.015, seg=8, rings=5)
    for x in (-0.54, 0.54):
        for z in (-0.24, 0.24):
            m.cyl("#7a4c22", (x, -0.08, z), 0.025, 0.64, seg=8, top=0.032)
    m.rbox("#7a4c22", (0, -0.3, 0), (1.1, 0.03, 0.5), 0.008)                  # shelf
    # plant in a pot at one end, a framed photo at the other: the keys lie in the middle
    m.cyl("#d35400", (0.43, 0.47, 0.1), 0.08, 0.14, seg=12, top=0.09)
    for (dx, dy, dz) in ((0, 0.62, 0), (0.06, 0.58, 0.04), (-0.05, 0.59, -0.03)):
        m.sphere("#3f8f3a", (0.43 + dx, dy, 0.1 + dz), 0.07, seg=10, rings=6)
    m.rbox("#2b2b2b", (-0.43, 0.5, 0.15), (0.2, 0.16, 0.02), 0.005, rot=(-12, 15, 0))
    m.box("#a8d4f0", (-0.43, 0.5, 0.138), (0.16, 0.12, 0.004), rot=(-12, 15, 0))
    return m


def dining_table():
    """1.6 x 0.76 x 1.0, centred: a table with a runner, plates and a jug."""
    m = Model()
    m.rbox(WOOD, (0, 0.35, 0), (1.6, 0.06, 1.0), 0.015)
    m.rbox("#a87a46", (0, 0.27, 0), (1.44, 0.1, 0.84), 0.008)                 # apron
    for x in (-0.72, 0.72):
        for z in (-0.42, 0.42):
            m.rbox("#a87a46", (x, -0.05, z), (0.07, 0.66, 0.07), 0.012)
    m.box("#c0392b", (0, 0.382, 0), (0.3, 0.004, 1.02))                        # runner
    for x in (-0.45, 0.45):
        for z in (-0.3, 0.3):
            m.cyl("#ffffff", (x, 0.386, z), 0.11, 0.012, seg=16)               # plates
            m.cyl("#dfe6ea", (x, 0.393, z), 0.07, 0.004, seg=14)
    m.cyl("#5dade2", (0, 0.46, 0.1), 0.06, 0.16, seg=14, top=0.045)            # jug
    m.torus("#5dade2", (0.065, 0.47, 0.1), 0.04, 0.008, rot=(90, 0, 0), seg=10, sides=5, arc=0.5)
    return m


def staff_table():
    """2.4 x 0.8 x 1.2, centred: the staff-room table, mugs at its ends, the middle left free
    for the notes."""
    m = Model()
    m.rbox(WOOD, (0, 0.37, 0), (2.4, 0.06, 1.2), 0.015)
    m.rbox("#a87a46", (0, 0.29, 0), (2.2, 0.1, 1.0), 0.008)
    for x in (-1.1, 1.1):
        for z in (-0.5, 0.5):
            m.rbox("#a87a46", (x, -0.04, z), (0.08, 0.72, 0.08), 0.012)
    for x, z, c in ((-0.95, 0.3, "#e74c3c"), (0.95, -0.25, "#3498db"), (-0.8, -0.35, "#f1c40f")):
        m.cyl(c, (x, 0.445, z), 0.04, 0.09, seg=12)
        m.torus(c, (x + 0.045, 0.445, z), 0.025, 0.007, rot=(90, 0, 0), seg=8, sides=4,
                arc=0.5)
    m.rbox("#2f66c4", (0.8, 0.41, 0.3), (0.26, 0.02, 0.2), 0.004, rot=(0, 12, 0))  # a folder
    return m


# ---- the canteen

def tray(food=True, col="#e07b39"):
    """0.6 x 0.4 lunch tray, its floor on y = 0, with a plate, a cup and a fruit."""
    m = Model()
    m.rbox(col, (0, 0.005, 0), (0.6, 0.01, 0.4), 0.004)
    for s in (-1, 1):
        m.rbox(col, (0, 0.02, s * 0.195), (0.6, 0.04, 0.012), 0.005)           # rim
        m.rbox(col, (s * 0.295, 0.02, 0), (0.012, 0.04, 0.4), 0.005)
    if not food:
        return m
    m.cyl("#ffffff", (-0.09, 0.018, 0.0), 0.13, 0.016, seg=18)                 # plate
    m.rbox("#f4e3b1", (-0.13, 0.034, -0.03), (0.1, 0.02, 0.12), 0.008)        # mash
    m.rbox("#7cb342", (-0.04, 0.032, 0.05), (0.08, 0.016, 0.07), 0.006)        # greens
    m.rbox("#8d5a32", (-0.06, 0.033, -0.06), (0.09, 0.018, 0.06), 0.006)      # meat
    m.cyl("#5dade2", (0.19, 0.055, 0.1), 0.04, 0.09, seg=12, top=0.045)        # cup
    m.cyl("#ffffff", (0.19, 0.1, 0.1), 0.042, 0.004, seg=12)
    m.sphere("#c0392b", (0.19, 0.05, -0.08), 0.04, seg=10, rings=6)            # apple
    m.cyl("#6b4226", (0.19, 0.095, -0.08), 0.004, 0.02, seg=5)
    m.cyl(METAL, (0.07, 0.014, -0.12), 0.006, 0.16, seg=5, rot=(0, 0, 90))     # spoon
    return m


def canteen_table():
    """3.0 x 0.76 x 1.2, centred: a long white table on steel legs."""
    m = Model()
    m.rbox("#f3efe2", (0, 0.355, 0), (3.0, 0.05, 1.2), 0.02)
    m.rbox("#c9c4b4", (0, 0.32, 0), (2.9, 0.03, 1.1), 0.01)
    for x in (-1.35, 1.35):
        for z in (-0.48, 0.48):
            m.cyl(METAL, (x, -0.02, z), 0.025, 0.72, seg=10)
        m.cyl(METAL, (x, -0.34, 0), 0.015, 0.96, seg=8, rot=(90, 0, 0))
    m.cyl("#e74c3c", (0.6, 0.42, 0.1), 0.025, 0.08, seg=10)                   # sauce bottles
    m.cyl("#f1c40f", (0.66, 0.42, 0.1), 0.025, 0.08, seg=10)
    m.cyl("#ffffff", (0.63, 0.395, 0.2), 0.035, 0.03, seg=10)                  # napkins
    return m


def burger_stall():
    """3.0 wide x 1.2 x 1.2 deep, centred, serving to -z: a striped front, a steel counter,
    the grill with patties behind it, posts and an awning over the back half."""
    m = Model()
    red, white = "#c0392b", "#fdf6ec"
    m.rbox("#8e2a20", (0, -0.1, 0.05), (3.0, 1.0, 1.1), 0.02)                 # body
    for i in range(10):                                                          # stripes
        m.box(red if i % 2 == 0 else white, (-1.35 + i * 0.3, -0.12, -0.505),
              (0.3, 0.9, 0.012))
    m.rbox("#f1c40f", (0, 0.38, -0.51), (3.02, 0.08, 0.03), 0.01)              # yellow band
    m.rbox(METAL, (0, 0.575, 0), (3.06, 0.05, 1.22), 0.012)                    # counter top
    m.rbox("#2b2b2b", (0, -0.57, -0.48), (2.96, 0.06, 0.05))                   # kick plate
    # the grill at the back with patties, a stack of buns and sauces at the front
    m.rbox("#3a3a3a", (0.4, 0.62, 0.3), (1.4, 0.04, 0.5), 0.01)
    for i in range(4):
        m.cyl("#6b3a1e", (-0.1 + i * 0.32, 0.65, 0.3), 0.065, 0.025, seg=14)
    for k in range(3):
        m.lathe("#e0a04a", (-0.9, 0.63 + k * 0.055, 0.25),
                [(0.0, 0.05), (0.05, 0.045), (0.075, 0.02), (0.08, 0.0)], seg=14)
    for i, c in enumerate(("#e74c3c", "#f1c40f", "#ffffff")):
        m.cyl(c, (-1.3 + i * 0.09, 0.66, -0.15), 0.028, 0.12, seg=10, top=0.02)
    # posts at the back corners and a striped awning sloping to the front
    for x in (-1.45, 1.45):
        m.cyl("#e8e8e8", (x, 1.25, 0.52), 0.035, 1.3, seg=10)
    for i in range(10):
        m.box(red if i % 2 == 0 else white, (-1.35 + i * 0.3, 1.92, 0.18), (0.3, 0.03, 0.8),
              rot=(-12, 0, 0))
    for i in range(10):
        m.box(red if i % 2 == 0 else white, (-1.35 + i * 0.3, 1.78, -0.22), (0.3, 0.14, 0.012))
    return m


def burger_sign():
    """A board 2.4 wide x 0.8 x 0.2, centred, its face to -z: a big burger on a yellow field."""
    m = Model()
    m.rbox("#8e2a20", (0, 0, 0.03), (2.4, 0.8, 0.14), 0.04)
    m.rbox("#f1c40f", (0, 0, -0.05), (2.24, 0.66, 0.02), 0.03)
    for x, s in ((-0.72, 0.9), (0.72, 0.9), (0, 1.35)):
        z = -0.07
        m.rbox("#e0a04a", (x, 0.1 * s, z), (0.5 * s, 0.16 * s, 0.02), 0.06 * s)   # top bun
        m.box("#5cb85c", (x, 0.0, z - 0.004), (0.52 * s, 0.05 * s, 0.02))         # lettuce
        m.box("#6b3a1e", (x, -0.06 * s, z - 0.002), (0.48 * s, 0.07 * s, 0.02))   # patty
        m.rbox("#d9953b", (x, -0.14 * s, z), (0.46 * s, 0.08 * s, 0.02), 0.03 * s)  # bottom
    for x in (-1.0, 1.0):
        m.cyl(METAL, (x, 0.5, 0.03), 0.02, 0.2, seg=8)                          # hangers
    return m


MODELS = {
    "marker_arrow.glb": marker_arrow(),
    "finish_arrow.glb": marker_arrow("#22b04b", "#d9ffe4"),
    "school_bag.glb": school_bag(),
    "teacher_bag.glb": school_bag("#7b3f00", "#4a2600"),
    "keys.glb": keys(),
    "badge.glb": badge(),
    "notes.glb": notes_stack(),
    "timetable.glb": timetable(),
    "atm.glb": atm(),
    "wardrobe.glb": wardrobe(),
    "fridge.glb": fridge(),
    "fridge_body.glb": fridge_body(),
    "fridge_door.glb": fridge_door(),
    "canteen_counter.glb": canteen_counter(),
    "burger.glb": burger(),
    "story_book.glb": story_book(),
    "school_desk.glb": school_desk(),
    "school_chair.glb": school_chair(),
    "car_body.glb": car_body(),
    "wheel.glb": wheel(),
    "tree.glb": tree(0),
    "tree_pine.glb": tree(1),
    "door_leaf_left_handle.glb": door_leaf(-1),
    "door_leaf_right_handle.glb": door_leaf(1),
    "door_lintel.glb": door_frame(),
    "bed.glb": bed(),
    "pillows.glb": pillows(),
    "bedroom_desk.glb": bedroom_desk(),
    "kitchen_counter.glb": kitchen_counter(),
    "sofa.glb": sofa(),
    "staff_sofa.glb": sofa("#5d8a4f", "#40663a"),
    "staff_table.glb": staff_table(),
    "hall_table.glb": hall_table(),
    "dining_table.glb": dining_table(),
    "lunch_tray.glb": tray(),
    "canteen_table.glb": canteen_table(),
    "burger_stall.glb": burger_stall(),
    "burger_sign.glb": burger_sign(),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, model in MODELS.items():
        model.glb(os.path.join(OUT, name))
    print("wrote", len(MODELS), "models to", OUT)
