#!/usr/bin/env python3
"""Generate Bellwood's sprites (PNG) with the standard library only.

Shapes are rasterised into binary masks at SS x SS supersampling and averaged
down to anti-aliased coverage, then composited (premultiplied "over") onto an
RGBA canvas. PNGs are written with zlib + struct. Random details come from
fixed seeds, so every run writes the same pictures.

Usage:
    python3 tools/gen_sprites.py [--out DIR] [--only SUBSTR] [--contact FILE.png]

Writes below assets/sprites/ unless --out is given:
    ui/     buttons, panels, progress bar, coin, lock, level tiles, stars,
            interact-button item icons, joystick, round control buttons,
            target indicator and other small pictures of the screens
    dress/  tileable dress textures (128x128)
    world/  footprint and tileable floor, wall, grass and road textures
--contact writes a contact sheet of everything (not part of the assets).
"""

import argparse
import math
import os
import random
import struct
import sys
import zlib

SS = 4  # supersampling factor per axis


# =========================================================================== PNG

def _png_chunk(tag, data):
    c = struct.pack(">I", len(data)) + tag + data
    return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    if pb <= pc:
        return b
    return c


def encode_png(w, h, data, channels):
    """data: bytes of w*h*channels (RGBA or RGB). Adaptive row filters (None/Sub/Up/Paeth)."""
    stride = w * channels
    raw = bytearray()
    prev = bytes(stride)
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        cands = [(0, bytes(row))]
        sub = bytearray(stride)
        up = bytearray(stride)
        pae = bytearray(stride)
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            sub[i] = (row[i] - a) & 0xFF
            up[i] = (row[i] - b) & 0xFF
            pae[i] = (row[i] - _paeth(a, b, c)) & 0xFF
        cands += [(1, bytes(sub)), (2, bytes(up)), (4, bytes(pae))]

        def cost(item):
            return sum(v if v < 128 else 256 - v for v in item[1])

        ftype, fdata = min(cands, key=cost)
        raw.append(ftype)
        raw += fdata
        prev = row
    ctype = 6 if channels == 4 else 2
    ihdr = struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", ihdr) +
            _png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _png_chunk(b"IEND", b""))


# =========================================================================== colours

def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0, c[3]), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0, c[3]), t)


def alpha(c, a):
    return (c[0], c[1], c[2], a)


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def vgrad(c0, c1, y0, y1):
    d = (y1 - y0) or 1.0
    return lambda x, y: mix(c0, c1, clamp01((y - y0) / d))


def hgrad(c0, c1, x0, x1):
    d = (x1 - x0) or 1.0
    return lambda x, y: mix(c0, c1, clamp01((x - x0) / d))


def radial(c0, c1, cx, cy, r):
    return lambda x, y: mix(c0, c1, clamp01(math.hypot(x - cx, y - cy) / r))


WHITE = (1.0, 1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0, 1.0)
INK = hexc("#24283b")          # outline colour of pictograms
SHADOW = (0.05, 0.07, 0.15, 0.35)

BLUE = hexc("#3a86ff")
GREEN = hexc("#2ec452")
ORANGE = hexc("#ff9f1c")
RED = hexc("#ef3e4a")
PURPLE = hexc("#8e5cf7")
YELLOW = hexc("#ffd43b")
GREY = hexc("#8d99ae")
TEAL = hexc("#14b8a6")
PINK = hexc("#ff5d9e")
GOLD = hexc("#ffc531")


# =========================================================================== coverage

class Cov:
    """Anti-aliased coverage (0..1) over a rectangle of final pixels."""

    __slots__ = ("x0", "y0", "w", "h", "v")

    def __init__(self, x0, y0, w, h, v=None):
        self.x0, self.y0, self.w, self.h = x0, y0, max(0, w), max(0, h)
        self.v = v if v is not None else [0.0] * (self.w * self.h)

    def empty(self):
        return self.w == 0 or self.h == 0

    def at(self, x, y):
        x -= self.x0
        y -= self.y0
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.v[y * self.w + x]
        return 0.0

    def _resampled(self, x0, y0, w, h):
        out = Cov(x0, y0, w, h)
        for yy in range(h):
            sy = y0 + yy - self.y0
            if sy < 0 or sy >= self.h:
                continue
            for xx in range(w):
                sx = x0 + xx - self.x0
                if 0 <= sx < self.w:
                    out.v[yy * w + xx] = self.v[sy * self.w + sx]
        return out

    def padded(self, p):
        return self._resampled(self.x0 - p, self.y0 - p, self.w + 2 * p, self.h + 2 * p)

    def shift(self, dx, dy):
        return Cov(self.x0 + dx, self.y0 + dy, self.w, self.h, list(self.v))

    def scale(self, k):
        return Cov(self.x0, self.y0, self.w, self.h, [min(1.0, a * k) for a in self.v])

    def union(self, o):
        if self.empty():
            return o
        if o.empty():
            return self
        x0, y0 = min(self.x0, o.x0), min(self.y0, o.y0)
        x1 = max(self.x0 + self.w, o.x0 + o.w)
        y1 = max(self.y0 + self.h, o.y0 + o.h)
        a = self._resampled(x0, y0, x1 - x0, y1 - y0)
        b = o._resampled(x0, y0, x1 - x0, y1 - y0)
        a.v = [p if p > q else q for p, q in zip(a.v, b.v)]
        return a

    def intersect(self, o):
        x0, y0 = max(self.x0, o.x0), max(self.y0, o.y0)
        x1 = min(self.x0 + self.w, o.x0 + o.w)
        y1 = min(self.y0 + self.h, o.y0 + o.h)
        if x1 <= x0 or y1 <= y0:
            return Cov(0, 0, 0, 0)
        a = self._resampled(x0, y0, x1 - x0, y1 - y0)
        b = o._resampled(x0, y0, x1 - x0, y1 - y0)
        a.v = [p * q for p, q in zip(a.v, b.v)]
        return a

    def minus(self, o):
        b = o._resampled(self.x0, self.y0, self.w, self.h)
        return Cov(self.x0, self.y0, self.w, self.h, [p * (1.0 - q) for p, q in zip(self.v, b.v)])

    def blur(self, r, passes=3):
        """Box blur of radius r (pixels), repeated; grows the rectangle."""
        if r <= 0 or self.empty():
            return self
        c = self.padded(r * passes)
        w, h, v = c.w, c.h, c.v
        k = 1.0 / (2 * r + 1)
        for _ in range(passes):
            out = [0.0] * (w * h)
            for y in range(h):
                base = y * w
                acc = 0.0
                for x in range(-r, r + 1):
                    if 0 <= x < w:
                        acc += v[base + x]
                for x in range(w):
                    out[base + x] = acc * k
                    xa, xr = x + r + 1, x - r
                    if xa < w:
                        acc += v[base + xa]
                    if xr >= 0:
                        acc -= v[base + xr]
            v = out
            out = [0.0] * (w * h)
            for x in range(w):
                acc = 0.0
                for y in range(-r, r + 1):
                    if 0 <= y < h:
                        acc += v[y * w + x]
                for y in range(h):
                    out[y * w + x] = acc * k
                    ya, yr = y + r + 1, y - r
                    if ya < h:
                        acc += v[ya * w + x]
                    if yr >= 0:
                        acc -= v[yr * w + x]
            v = out
        c.v = v
        return c

    def dilate(self, r):
        """Grow the shape by r pixels with a round structuring element (max filter)."""
        if r <= 0 or self.empty():
            return self
        c = self.padded(r + 1)
        w, h, v = c.w, c.h, c.v
        hws = {}
        for dy in range(-r, r + 1):
            hws[dy] = int(math.floor(math.sqrt(max(0.0, r * r - dy * dy)) + 1e-9))
        horiz = {}
        for hw in set(hws.values()):
            out = [0.0] * (w * h)
            for y in range(h):
                row = v[y * w:(y + 1) * w]
                for x in range(w):
                    a, b = max(0, x - hw), min(w, x + hw + 1)
                    out[y * w + x] = max(row[a:b])
            horiz[hw] = out
        res = [0.0] * (w * h)
        for dy, hw in hws.items():
            src = horiz[hw]
            for y in range(h):
                sy = y + dy
                if sy < 0 or sy >= h:
                    continue
                base, sb = y * w, sy * w
                for x in range(w):
                    s = src[sb + x]
                    if s > res[base + x]:
                        res[base + x] = s
        c.v = res
        return c


# =========================================================================== masks

class Mask:
    """Binary mask at SS x SS supersampling; shapes are given in final pixel units."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.m = bytearray(self.W * self.H)
        self.bb = [self.W, self.H, 0, 0]
        self._one = b"\x01" * self.W
        self._zero = bytes(self.W)

    def _rows(self, y0, y1):
        j0 = max(0, math.ceil(y0 * SS - 0.5))
        j1 = min(self.H, math.ceil(y1 * SS - 0.5))
        return range(j0, j1)

    def _span(self, j, xa, xb, val):
        i0 = max(0, math.ceil(xa * SS - 0.5))
        i1 = min(self.W, math.ceil(xb * SS - 0.5))
        if i1 <= i0:
            return
        base = j * self.W
        self.m[base + i0:base + i1] = (self._one if val else self._zero)[:i1 - i0]
        if val:
            bb = self.bb
            if i0 < bb[0]:
                bb[0] = i0
            if j < bb[1]:
                bb[1] = j
            if i1 > bb[2]:
                bb[2] = i1
            if j + 1 > bb[3]:
                bb[3] = j + 1

    # --- primitives -------------------------------------------------------
    def poly(self, contours, val=1):
        """Fill polygon contours (even-odd rule)."""
        if contours and isinstance(contours[0][0], (int, float)):
            contours = [contours]
        edges = []
        ymin, ymax = float("inf"), float("-inf")
        for c in contours:
            n = len(c)
            for k in range(n):
                x0, y0 = c[k]
                x1, y1 = c[(k + 1) % n]
                if y0 == y1:
                    continue
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                edges.append((y0, y1, x0, (x1 - x0) / (y1 - y0)))
                ymin, ymax = min(ymin, y0), max(ymax, y1)
        if not edges:
            return self
        for j in self._rows(ymin, ymax):
            y = (j + 0.5) / SS
            xs = sorted(xa + (y - ya) * s for ya, yb, xa, s in edges if ya <= y < yb)
            for k in range(0, len(xs) - 1, 2):
                self._span(j, xs[k], xs[k + 1], val)
        return self

    def circle(self, cx, cy, r, val=1):
        for j in self._rows(cy - r, cy + r):
            dy = (j + 0.5) / SS - cy
            d = r * r - dy * dy
            if d > 0:
                hw = math.sqrt(d)
                self._span(j, cx - hw, cx + hw, val)
        return self

    def ellipse(self, cx, cy, rx, ry, val=1, rot=0.0):
        if rot:
            a = math.radians(rot)
            ca, sa = math.cos(a), math.sin(a)
            n = 96
            pts = []
            for k in range(n):
                t = 2 * math.pi * k / n
                x, y = rx * math.cos(t), ry * math.sin(t)
                pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
            return self.poly(pts, val)
        for j in self._rows(cy - ry, cy + ry):
            dy = ((j + 0.5) / SS - cy) / ry
            d = 1.0 - dy * dy
            if d > 0:
                hw = rx * math.sqrt(d)
                self._span(j, cx - hw, cx + hw, val)
        return self

    def rrect(self, x0, y0, x1, y1, r, val=1):
        r = max(0.0, min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0))
        for j in self._rows(y0, y1):
            y = (j + 0.5) / SS
            if y < y0 + r:
                dy = y0 + r - y
            elif y > y1 - r:
                dy = y - (y1 - r)
            else:
                dy = 0.0
            inset = r - math.sqrt(max(0.0, r * r - dy * dy)) if dy > 0 else 0.0
            self._span(j, x0 + inset, x1 - inset, val)
        return self

    def line(self, x0, y0, x1, y1, w, val=1, cap=True):
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy)
        if L > 0:
            nx, ny = -dy / L * w / 2.0, dx / L * w / 2.0
            self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                       (x0 - nx, y0 - ny)], val)
        if cap:
            self.circle(x0, y0, w / 2.0, val)
            self.circle(x1, y1, w / 2.0, val)
        return self

    def polyline(self, pts, w, val=1, closed=False, cap=True):
        seq = list(pts) + ([pts[0]] if closed else [])
        for (x0, y0), (x1, y1) in zip(seq, seq[1:]):
            self.line(x0, y0, x1, y1, w, val, cap=False)
        for i, (x, y) in enumerate(seq):
            if cap or (0 < i < len(seq) - 1) or closed:
                self.circle(x, y, w / 2.0, val)
        return self

    def coverage(self):
        bx0, by0, bx1, by1 = self.bb
        if bx1 <= bx0:
            return Cov(0, 0, 0, 0)
        px0, py0 = bx0 // SS, by0 // SS
        px1, py1 = -(-bx1 // SS), -(-by1 // SS)
        inv = 1.0 / (SS * SS)
        W, m = self.W, self.m
        vals = []
        a, b = px0 * SS, px1 * SS
        for py in range(py0, py1):
            base = py * SS * W
            rows = [m[base + k * W + a:base + k * W + b] for k in range(SS)]
            col = [sum(t) for t in zip(*rows)]
            vals.extend(sum(col[i:i + SS]) * inv for i in range(0, len(col), SS))
        return Cov(px0, py0, px1 - px0, py1 - py0, vals)


class Pen:
    """Draws into one fresh Mask in unit coordinates: (u, v) -> (cx + u*s, cy + v*s)."""

    def __init__(self, w, h, cx, cy, s, rot=0.0):
        self.m = Mask(w, h)
        self.cx, self.cy, self.s = cx, cy, s
        self.rot = math.radians(rot)

    def P(self, u, v):
        if self.rot:
            c, s = math.cos(self.rot), math.sin(self.rot)
            u, v = u * c - v * s, u * s + v * c
        return (self.cx + u * self.s, self.cy + v * self.s)

    def circle(self, u, v, r, val=1):
        x, y = self.P(u, v)
        self.m.circle(x, y, r * self.s, val)
        return self

    def ring(self, u, v, r, w, val=1):
        """A ring of width w centred on radius r (as its own even-odd polygon)."""
        return self.arc(u, v, r, 0, 360, w, val, cap=False)

    def ellipse(self, u, v, rx, ry, rot=0.0, val=1):
        x, y = self.P(u, v)
        self.m.ellipse(x, y, rx * self.s, ry * self.s, val, rot=rot + math.degrees(self.rot))
        return self

    def rrect(self, u0, v0, u1, v1, r, val=1):
        if self.rot:
            return self.poly(rrect_pts(u0, v0, u1, v1, r), val)
        x0, y0 = self.P(u0, v0)
        x1, y1 = self.P(u1, v1)
        self.m.rrect(x0, y0, x1, y1, r * self.s, val)
        return self

    def poly(self, pts, val=1):
        if pts and isinstance(pts[0][0], (int, float)):
            pts = [pts]
        self.m.poly([[self.P(u, v) for u, v in c] for c in pts], val)
        return self

    def line(self, u0, v0, u1, v1, w, val=1, cap=True):
        x0, y0 = self.P(u0, v0)
        x1, y1 = self.P(u1, v1)
        self.m.line(x0, y0, x1, y1, w * self.s, val, cap)
        return self

    def polyline(self, pts, w, val=1, closed=False, cap=True):
        self.m.polyline([self.P(u, v) for u, v in pts], w * self.s, val, closed, cap)
        return self

    def arc(self, u, v, r, a0, a1, w, val=1, cap=True, ry=None):
        """Stroke an arc from angle a0 to a1 (degrees; 0 = +u, 90 = +v, i.e. down)."""
        ry = r if ry is None else ry
        n = max(8, int(abs(a1 - a0) / 4))
        pts = []
        for k in range(n + 1):
            t = math.radians(a0 + (a1 - a0) * k / n)
            pts.append((u + r * math.cos(t), v + ry * math.sin(t)))
        if abs(abs(a1 - a0) - 360) < 1e-6:
            # a closed ring: outer and inner contours, even-odd
            outer = [(u + (r + w / 2) * math.cos(math.radians(a)),
                      v + (ry + w / 2) * math.sin(math.radians(a))) for a in range(0, 360, 3)]
            inner = [(u + (r - w / 2) * math.cos(math.radians(a)),
                      v + (ry - w / 2) * math.sin(math.radians(a))) for a in range(0, 360, 3)]
            return self.poly([outer, inner], val)
        return self.polyline(pts, w, val, cap=cap)

    def star(self, u, v, ro, ri, n=5, rot=-90.0, val=1):
        pts = []
        for k in range(2 * n):
            r = ro if k % 2 == 0 else ri
            t = math.radians(rot + 180.0 * k / n)
            pts.append((u + r * math.cos(t), v + r * math.sin(t)))
        return self.poly(pts, val)

    def cov(self):
        return self.m.coverage()


def rrect_pts(u0, v0, u1, v1, r, n=8):
    r = min(r, (u1 - u0) / 2, (v1 - v0) / 2)
    pts = []
    for cx, cy, a0 in ((u1 - r, v0 + r, -90), (u1 - r, v1 - r, 0), (u0 + r, v1 - r, 90),
                       (u0 + r, v0 + r, 180)):
        for k in range(n + 1):
            t = math.radians(a0 + 90.0 * k / n)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return pts


def star_pts(u, v, ro, ri, n=5, rot=-90.0):
    pts = []
    for k in range(2 * n):
        r = ro if k % 2 == 0 else ri
        t = math.radians(rot + 180.0 * k / n)
        pts.append((u + r * math.cos(t), v + r * math.sin(t)))
    return pts


# =========================================================================== canvas

class Canvas:
    def __init__(self, w, h, bg=None):
        self.w, self.h = w, h
        n = w * h
        if bg:
            r, g, b, a = bg
            self.R, self.G, self.B, self.A = [r * a] * n, [g * a] * n, [b * a] * n, [a] * n
        else:
            self.R, self.G, self.B, self.A = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    def pen(self, cx=None, cy=None, s=1.0, rot=0.0):
        """A fresh Pen; default maps unit (-1..1) onto the whole canvas."""
        if cx is None:
            cx, cy, s = self.w / 2.0, self.h / 2.0, min(self.w, self.h) / 2.0
        return Pen(self.w, self.h, cx, cy, s, rot)

    def px(self):
        """A Pen in plain pixel coordinates."""
        return Pen(self.w, self.h, 0.0, 0.0, 1.0)

    def paint(self, cov, paint, opacity=1.0):
        if cov.empty():
            return
        fn = paint if callable(paint) else None
        if fn is None:
            pr, pg, pb, pa = paint
        R, G, B, A, W = self.R, self.G, self.B, self.A, self.w
        for yy in range(cov.h):
            y = cov.y0 + yy
            if y < 0 or y >= self.h:
                continue
            base = yy * cov.w
            for xx in range(cov.w):
                c = cov.v[base + xx]
                if c <= 0.0:
                    continue
                x = cov.x0 + xx
                if x < 0 or x >= W:
                    continue
                if fn is not None:
                    pr, pg, pb, pa = fn(x + 0.5, y + 0.5)
                sa = pa * c * opacity
                if sa <= 0.0:
                    continue
                i = y * W + x
                inv = 1.0 - sa
                R[i] = pr * sa + R[i] * inv
                G[i] = pg * sa + G[i] * inv
                B[i] = pb * sa + B[i] * inv
                A[i] = sa + A[i] * inv

    def fill_fn(self, fn):
        """Set every pixel from fn(x, y) -> rgba (opaque textures)."""
        for y in range(self.h):
            for x in range(self.w):
                r, g, b, a = fn(x, y)
                i = y * self.w + x
                self.R[i], self.G[i], self.B[i], self.A[i] = r * a, g * a, b * a, a

    def get(self, x, y):
        i = (y % self.h) * self.w + (x % self.w)
        a = self.A[i]
        if a <= 0:
            return (0.0, 0.0, 0.0, 0.0)
        return (self.R[i] / a, self.G[i] / a, self.B[i] / a, a)

    def full(self):
        return Cov(0, 0, self.w, self.h, [1.0] * (self.w * self.h))

    def rgba_bytes(self, channels=4):
        out = bytearray()
        for i in range(self.w * self.h):
            a = self.A[i]
            if a > 1e-6:
                r, g, b = self.R[i] / a, self.G[i] / a, self.B[i] / a
            else:
                r = g = b = 0.0
            if channels == 3:
                out += bytes((int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5),
                              int(clamp01(b) * 255 + 0.5)))
            else:
                out += bytes((int(clamp01(r) * 255 + 0.5), int(clamp01(g) * 255 + 0.5),
                              int(clamp01(b) * 255 + 0.5), int(clamp01(a) * 255 + 0.5)))
        return bytes(out)


# =========================================================================== shared looks

def drop_shadow(cv, cov, dy=3, blur=3, color=SHADOW):
    cv.paint(cov.shift(0, dy).blur(blur), color)


def outlined(cv, parts, ow=3, outline=INK, shadow=True):
    """Paint a rounded outline around the union of the parts, then the parts in order."""
    sil = Cov(0, 0, 0, 0)
    for cov, _ in parts:
        sil = sil.union(cov)
    out = sil.dilate(ow)
    if shadow:
        drop_shadow(cv, out, dy=max(2, ow), blur=2, color=(0.05, 0.07, 0.15, 0.25))
    cv.paint(out, outline)
    for cov, paint in parts:
        cv.paint(cov, paint)


def glossy_body(cv, body, base, top, bottom, gloss_cov=None):
    cv.paint(body, vgrad(lighten(base, 0.28), darken(base, 0.06), top, bottom))
    if gloss_cov is not None:
        cv.paint(gloss_cov.intersect(body),
                 vgrad((1, 1, 1, 0.55), (1, 1, 1, 0.08), top, top + (bottom - top) * 0.5))


def rect_button(cv, base, radius=None):
    """Rounded-rectangle button with a darker lip, border, gradient and gloss."""
    w, h = cv.w, cv.h
    m = 4.0
    r = radius if radius is not None else (h - 2 * m) * 0.32
    lip = h * 0.07
    x0, y0, x1, y1 = m, m, w - m, h - m - lip
    p = cv.px().rrect(x0, y0 + lip, x1, y1 + lip, r).cov()
    drop_shadow(cv, p, dy=2, blur=2, color=(0.05, 0.07, 0.15, 0.3))
    cv.paint(p, darken(base, 0.42))
    outer = cv.px().rrect(x0, y0, x1, y1, r).cov()
    cv.paint(outer, darken(base, 0.3))
    bw = max(2.5, h * 0.045)
    body = cv.px().rrect(x0 + bw, y0 + bw, x1 - bw, y1 - bw, r - bw).cov()
    gloss = cv.px().rrect(x0 + bw * 2.2, y0 + bw * 1.6, x1 - bw * 2.2,
                          y0 + (y1 - y0) * 0.48, (r - bw) * 0.8).cov()
    glossy_body(cv, body, base, y0, y1, gloss)
    return (x0, y0, x1, y1)


def round_button(cv, base, glyph=None, glyph_scale=0.5):
    """Round button; glyph(pen) draws a white glyph in unit coordinates."""
    w = cv.w
    c = w / 2.0
    R = w * 0.43
    lip = w * 0.045
    cy = c - lip / 2
    sh = cv.px().circle(c, cy + lip, R).cov()
    drop_shadow(cv, sh, dy=2, blur=2, color=(0.05, 0.07, 0.15, 0.3))
    cv.paint(sh, darken(base, 0.42))
    cv.paint(cv.px().circle(c, cy, R).cov(), darken(base, 0.3))
    bw = max(2.5, w * 0.04)
    body = cv.px().circle(c, cy, R - bw).cov()
    gloss = cv.px().ellipse(c, cy - R * 0.42, R * 0.68, R * 0.4).cov()
    glossy_body(cv, body, base, cy - R, cy + R, gloss)
    if glyph:
        g = cv.pen(c, cy, R * glyph_scale)
        glyph(g)
        gc = g.cov()
        cv.paint(gc.shift(0, max(1, int(w * 0.02))).blur(1), alpha(darken(base, 0.55), 0.55))
        cv.paint(gc, WHITE)
    return (c, cy, R)


def icon_disc(cv, ring=ORANGE):
    """The round badge behind the interact-button item pictograms."""
    w = cv.w
    c = w / 2.0
    R = w * 0.46
    disc = cv.px().circle(c, c, R).cov()
    drop_shadow(cv, disc, dy=3, blur=3)
    cv.paint(disc, darken(ring, 0.3))
    cv.paint(cv.px().circle(c, c, R - w * 0.018).cov(),
             vgrad(lighten(ring, 0.35), ring, c - R, c + R))
    inner = cv.px().circle(c, c, R - w * 0.075).cov()
    cv.paint(inner, radial(WHITE, hexc("#eef3fb"), c, c - R * 0.3, R))
    return cv.pen(c, c, R * 0.72)


# =========================================================================== registry

SPRITES = []


def sprite(path, w, h=None, opaque=False):
    def deco(fn):
        SPRITES.append((path, w, h or w, opaque, fn))
        return fn
    return deco


# =========================================================================== UI: buttons & panels

BUTTON_COLOURS = [("green", GREEN), ("blue", BLUE), ("orange", ORANGE), ("red", RED),
                  ("purple", PURPLE), ("yellow", YELLOW), ("grey", GREY),
                  ("white", hexc("#f4f6fb"))]


def _make_rect_button(base):
    return lambda cv: rect_button(cv, base)


for _name, _col in BUTTON_COLOURS:
    sprite("ui/button_%s.png" % _name, 256, 96)(_make_rect_button(_col))


@sprite("ui/panel.png", 256, 256)
def panel(cv):
    m = 6.0
    outer = cv.px().rrect(m, m, cv.w - m, cv.h - m, 30).cov()
    drop_shadow(cv, outer, dy=4, blur=4)
    cv.paint(outer, hexc("#2d3a66"))
    cv.paint(cv.px().rrect(m + 5, m + 5, cv.w - m - 5, cv.h - m - 5, 25).cov(), hexc("#f2c14e"))
    body = cv.px().rrect(m + 11, m + 11, cv.w - m - 11, cv.h - m - 11, 20).cov()
    cv.paint(body, vgrad(hexc("#fffaf0"), hexc("#fbe9c8"), m, cv.h - m))
    top = cv.px().rrect(m + 16, m + 16, cv.w - m - 16, m + 60, 14).cov()
    cv.paint(top, (1, 1, 1, 0.45))


@sprite("ui/panel_dark.png", 256, 256)
def panel_dark(cv):
    m = 4.0
    outer = cv.px().rrect(m, m, cv.w - m, cv.h - m, 28).cov()
    cv.paint(outer, hexc("#cfd8ff", 0.85))
    body = cv.px().rrect(m + 4, m + 4, cv.w - m - 4, cv.h - m - 4, 24).cov()
    cv.paint(body, vgrad(hexc("#27345f", 0.92), hexc("#141b35", 0.92), m, cv.h - m))


@sprite("ui/panel_title.png", 256, 80)
def panel_title(cv):
    """Ribbon banner for panel titles."""
    w, h = cv.w, cv.h
    col = hexc("#e8434f")
    ends = cv.px()
    ends.poly([(4, 22), (44, 22), (44, 70), (4, 70), (18, 46)])
    ends.poly([(w - 4, 22), (w - 44, 22), (w - 44, 70), (w - 4, 70), (w - 18, 46)])
    e = ends.cov()
    drop_shadow(cv, e, dy=3, blur=2)
    cv.paint(e, darken(col, 0.3))
    folds = cv.px()
    folds.poly([(30, 62), (44, 70), (44, 62)])
    folds.poly([(w - 30, 62), (w - 44, 70), (w - 44, 62)])
    cv.paint(folds.cov(), darken(col, 0.55))
    main = cv.px().rrect(28, 8, w - 28, 62, 8).cov()
    drop_shadow(cv, main, dy=3, blur=2)
    cv.paint(main, darken(col, 0.25))
    body = cv.px().rrect(31, 11, w - 31, 59, 6).cov()
    cv.paint(body, vgrad(lighten(col, 0.25), col, 11, 59))
    cv.paint(cv.px().rrect(36, 14, w - 36, 30, 5).cov(), (1, 1, 1, 0.3))


@sprite("ui/speech_bubble.png", 256, 160)
def speech_bubble(cv):
    p = cv.px().rrect(10, 8, cv.w - 10, cv.h - 40, 30)
    p.poly([(50, cv.h - 46), (100, cv.h - 46), (40, cv.h - 8)])
    body = p.cov()
    outlined(cv, [(body, vgrad(WHITE, hexc("#eef2fa"), 8, cv.h - 40))], ow=4)


@sprite("ui/progress_bg.png", 256, 32)
def progress_bg(cv):
    w, h = cv.w, cv.h
    outer = cv.px().rrect(2, 2, w - 2, h - 2, (h - 4) / 2).cov()
    cv.paint(outer, hexc("#141a33"))
    inner = cv.px().rrect(5, 5, w - 5, h - 5, (h - 10) / 2).cov()
    cv.paint(inner, vgrad(hexc("#232c52"), hexc("#38457a"), 5, h - 5))
    shade = cv.px().rrect(5, 5, w - 5, 12, 4).cov().intersect(inner)
    cv.paint(shade, (0, 0, 0, 0.25))


def _bar_fill(cv, base):
    w, h = cv.w, cv.h
    body = cv.px().rrect(5, 5, w - 5, h - 5, (h - 10) / 2).cov()
    cv.paint(body, vgrad(lighten(base, 0.35), darken(base, 0.1), 5, h - 5))
    stripes = cv.px()
    for x in range(-20, w + 20, 22):
        stripes.poly([(x, h), (x + 10, h), (x + 10 + h, 0), (x + h, 0)])
    cv.paint(stripes.cov().intersect(body), (1, 1, 1, 0.16))
    gloss = cv.px().rrect(10, 7, w - 10, h / 2.0, 4).cov()
    cv.paint(gloss, (1, 1, 1, 0.35))


@sprite("ui/progress_fill.png", 256, 32)
def progress_fill(cv):
    _bar_fill(cv, hexc("#52d35a"))


@sprite("ui/slider_bg.png", 256, 32)
def slider_bg(cv):
    progress_bg(cv)


@sprite("ui/slider_fill.png", 256, 32)
def slider_fill(cv):
    _bar_fill(cv, hexc("#3aa0ff"))


@sprite("ui/slider_handle.png", 64)
def slider_handle(cv):
    c = cv.w / 2.0
    disc = cv.px().circle(c, c, 26).cov()
    drop_shadow(cv, disc, dy=2, blur=2)
    cv.paint(disc, hexc("#2d3a66"))
    cv.paint(cv.px().circle(c, c, 23).cov(), radial(WHITE, hexc("#d5def0"), c - 6, c - 8, 30))
    cv.paint(cv.px().circle(c, c, 8).cov(), hexc("#3a86ff"))


# =========================================================================== UI: coin, star, lock, levels

def draw_coin(cv, c, cy, R):
    disc = cv.px().circle(c, cy, R).cov()
    drop_shadow(cv, disc, dy=max(2, int(R * 0.06)), blur=2)
    cv.paint(disc, hexc("#b86e00"))
    cv.paint(cv.px().circle(c, cy - R * 0.03, R * 0.94).cov(),
             radial(hexc("#ffe27a"), hexc("#f2a900"), c - R * 0.3, cy - R * 0.4, R * 1.6))
    ring = cv.pen(c, cy - R * 0.03, R).ring(0, 0, 0.72, 0.07).cov()
    cv.paint(ring, hexc("#d88f00"))
    st = cv.pen(c, cy - R * 0.03, R).star(0, 0.03, 0.5, 0.22).cov()
    cv.paint(st.shift(0, max(1, int(R * 0.05))), hexc("#c47c00"))
    cv.paint(st, vgrad(hexc("#fff3b0"), hexc("#ffd23f"), cy - R * 0.5, cy + R * 0.5))
    gl = cv.pen(c, cy, R).ellipse(-0.35, -0.45, 0.28, 0.14, rot=-35).cov()
    cv.paint(gl, (1, 1, 1, 0.7))


@sprite("ui/coin.png", 128)
def coin(cv):
    draw_coin(cv, 64, 62, 56)


@sprite("ui/coin_stack.png", 128)
def coin_stack(cv):
    for k in range(3):
        draw_coin(cv, 40 + k * 8, 86 - k * 4, 30)
    draw_coin(cv, 80, 64, 42)


def draw_star(cv, pen_args, fill0, fill1, edge):
    pts = star_pts(0, 0.05, 1.0, 0.45)
    body = cv.pen(*pen_args).poly(pts).polyline(pts, 0.12, closed=True).cov()
    drop_shadow(cv, body, dy=3, blur=3)
    cv.paint(body.dilate(3), edge)
    cx, cy, s = pen_args
    cv.paint(body, vgrad(fill0, fill1, cy - s, cy + s))
    hl = cv.pen(*pen_args).poly([(0, -0.9), (-0.22, -0.32), (-0.9, -0.27), (-0.3, 0.05),
                                 (0, -0.05)]).cov().intersect(body)
    cv.paint(hl, (1, 1, 1, 0.35))


@sprite("ui/star.png", 128)
def star(cv):
    draw_star(cv, (64, 64, 54), hexc("#fff08a"), hexc("#ffb300"), hexc("#b8660a"))


@sprite("ui/star_empty.png", 128)
def star_empty(cv):
    draw_star(cv, (64, 64, 54), hexc("#c7cedb"), hexc("#8791a6"), hexc("#4a5366"))


@sprite("ui/lock.png", 128)
def lock(cv):
    shackle = cv.pen(64, 66, 56).arc(0, -0.28, 0.4, 180, 360, 0.2, cap=False)
    shackle.line(-0.4, -0.3, -0.4, 0.0, 0.2, cap=False).line(0.4, -0.3, 0.4, 0.0, 0.2, cap=False)
    sc = shackle.cov()
    body = cv.pen(64, 66, 56).rrect(-0.72, -0.12, 0.72, 0.9, 0.18).cov()
    hole = cv.pen(64, 66, 56).circle(0, 0.28, 0.14).poly([(-0.08, 0.3), (0.08, 0.3), (0.12, 0.65),
                                                         (-0.12, 0.65)]).cov()
    outlined(cv, [(sc, vgrad(hexc("#e8edf5"), hexc("#8f9bb3"), 10, 60)),
                  (body, vgrad(hexc("#ffd75e"), hexc("#f08c00"), 60, 116))], ow=4)
    cv.paint(cv.pen(64, 66, 56).rrect(-0.6, -0.02, 0.6, 0.18, 0.08).cov(), (1, 1, 1, 0.35))
    cv.paint(hole, INK)


def level_tile(cv, base, border, check=False, glow=False):
    w = cv.w
    m = 10.0 if glow else 8.0
    lip = 7.0
    if glow:
        g = cv.px().rrect(3, 3, w - 3, w - 3, 30).cov().blur(2)
        cv.paint(g, hexc("#fff4a3", 0.9))
    sh = cv.px().rrect(m, m + lip, w - m, w - m, 26).cov()
    drop_shadow(cv, sh, dy=2, blur=2)
    cv.paint(sh, darken(base, 0.45))
    outer = cv.px().rrect(m, m, w - m, w - m - lip, 26).cov()
    cv.paint(outer, border)
    bw = 7.0 if glow else 5.0
    body = cv.px().rrect(m + bw, m + bw, w - m - bw, w - m - lip - bw, 26 - bw).cov()
    gl = cv.px().rrect(m + bw + 6, m + bw + 4, w - m - bw - 6, w * 0.45, 16).cov()
    glossy_body(cv, body, base, m, w - m - lip, gl)
    if check:
        c = cv.pen(w - 34, w - 40, 20)
        disc = cv.pen(w - 34, w - 40, 20).circle(0, 0, 1.0).cov()
        cv.paint(disc.dilate(2), WHITE)
        cv.paint(disc, hexc("#1f9d3a"))
        tick = c.polyline([(-0.5, 0.0), (-0.12, 0.4), (0.55, -0.4)], 0.28).cov()
        cv.paint(tick, WHITE)


@sprite("ui/level_normal.png", 160)
def level_normal(cv):
    level_tile(cv, hexc("#7d8aa3"), hexc("#4d5870"))


@sprite("ui/level_completed.png", 160)
def level_completed(cv):
    level_tile(cv, hexc("#3a86ff"), hexc("#1d4fa8"), check=True)


@sprite("ui/level_selected.png", 160)
def level_selected(cv):
    level_tile(cv, hexc("#ffb020"), WHITE, glow=True)


# =========================================================================== UI: round control buttons

def g_pause(p):
    p.rrect(-0.5, -0.62, -0.14, 0.62, 0.1).rrect(0.14, -0.62, 0.5, 0.62, 0.1)


def g_play(p):
    pts = [(-0.32, -0.55), (0.55, 0.0), (-0.32, 0.55)]
    p.poly(pts).polyline(pts, 0.2, closed=True)


def g_next(p):
    pts = [(-0.55, -0.5), (0.2, 0.0), (-0.55, 0.5)]
    p.poly(pts).polyline(pts, 0.18, closed=True)
    p.rrect(0.3, -0.6, 0.58, 0.6, 0.1)


def g_home(p):
    p.polyline([(-0.72, -0.02), (0.0, -0.7), (0.72, -0.02)], 0.22)
    p.poly([(0.0, -0.55), (0.5, -0.08), (0.5, 0.65), (-0.5, 0.65), (-0.5, -0.08)])
    p.rrect(0.3, -0.72, 0.5, -0.3, 0.04)
    p.rrect(-0.16, 0.2, 0.16, 0.66, 0.08, val=0)


def g_restart(p):
    a0, a1 = -40.0, 250.0
    r = 0.5
    p.arc(0, 0.05, r, a0, a1, 0.22)
    # arrow head at the a0 end, pointing along the tangent towards decreasing angle
    t = math.radians(a0)
    ex, ey = r * math.cos(t), 0.05 + r * math.sin(t)
    tx, ty = math.sin(t), -math.cos(t)     # direction of decreasing angle
    nx, ny = math.cos(t), math.sin(t)
    tip = (ex + tx * 0.34, ey + ty * 0.34)
    p.poly([tip, (ex + nx * 0.3, ey + ny * 0.3), (ex - nx * 0.3, ey - ny * 0.3)])


def g_settings(p):
    p.circle(0, 0, 0.55)
    for k in range(8):
        a = math.radians(k * 45.0)
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for u, v in ((0.4, -0.16), (0.78, -0.12), (0.78, 0.12), (0.4, 0.16)):
            pts.append((u * ca - v * sa, u * sa + v * ca))
        p.poly(pts)
    p.circle(0, 0, 0.24, val=0)


def g_info(p):
    p.circle(0, -0.55, 0.16)
    p.rrect(-0.15, -0.24, 0.15, 0.66, 0.07)
    p.rrect(-0.32, -0.24, 0.1, -0.08, 0.05)
    p.rrect(-0.32, 0.52, 0.32, 0.68, 0.06)


def g_close(p):
    p.line(-0.45, -0.45, 0.45, 0.45, 0.28).line(-0.45, 0.45, 0.45, -0.45, 0.28)


def g_back(p):
    p.line(-0.45, 0.0, 0.58, 0.0, 0.26)
    p.polyline([(-0.02, -0.5), (-0.55, 0.0), (-0.02, 0.5)], 0.26)


def g_arrow_left(p):
    p.polyline([(0.22, -0.6), (-0.32, 0.0), (0.22, 0.6)], 0.3)


def g_arrow_right(p):
    p.polyline([(-0.22, -0.6), (0.32, 0.0), (-0.22, 0.6)], 0.3)


def g_arrow_up(p):
    p.polyline([(-0.6, 0.22), (0.0, -0.32), (0.6, 0.22)], 0.3)


def g_arrow_down(p):
    p.polyline([(-0.6, -0.22), (0.0, 0.32), (0.6, -0.22)], 0.3)


def g_ok(p):
    p.polyline([(-0.55, 0.02), (-0.15, 0.45), (0.6, -0.42)], 0.28)


def g_run(p):
    w = 0.2
    p.circle(0.3, -0.66, 0.17)
    p.line(0.16, -0.36, -0.06, 0.12, w)                                   # torso
    p.polyline([(0.12, -0.28), (0.42, -0.1), (0.62, -0.32)], w)           # front arm
    p.polyline([(0.12, -0.28), (-0.18, -0.16), (-0.4, -0.34)], w)         # back arm
    p.polyline([(-0.06, 0.12), (0.3, 0.32), (0.22, 0.72)], w)             # front leg
    p.polyline([(-0.06, 0.12), (-0.22, 0.46), (-0.6, 0.5)], w)            # back leg
    p.line(-0.85, -0.2, -0.6, -0.2, 0.12).line(-0.9, 0.08, -0.55, 0.08, 0.12)


def g_jump(p):
    w = 0.2
    p.circle(0.0, -0.5, 0.17)
    p.line(0.0, -0.26, 0.0, 0.16, w)
    p.polyline([(0.0, -0.2), (-0.3, -0.42), (-0.5, -0.78)], w)
    p.polyline([(0.0, -0.2), (0.3, -0.42), (0.5, -0.78)], w)
    p.polyline([(0.0, 0.16), (-0.34, 0.3), (-0.2, 0.58)], w)
    p.polyline([(0.0, 0.16), (0.34, 0.3), (0.2, 0.58)], w)
    p.line(-0.6, 0.84, 0.6, 0.84, 0.12)


def g_music(p):
    p.ellipse(-0.38, 0.45, 0.22, 0.16, rot=-20).ellipse(0.42, 0.3, 0.22, 0.16, rot=-20)
    p.line(-0.2, 0.42, -0.2, -0.5, 0.12, cap=False).line(0.6, 0.27, 0.6, -0.65, 0.12, cap=False)
    p.poly([(-0.26, -0.5), (0.66, -0.7), (0.66, -0.45), (-0.26, -0.25)])


def g_sound(p):
    p.poly([(-0.7, -0.22), (-0.38, -0.22), (0.0, -0.58), (0.0, 0.58), (-0.38, 0.22),
            (-0.7, 0.22)])
    p.arc(0.02, 0, 0.3, -50, 50, 0.13).arc(0.02, 0, 0.58, -50, 50, 0.13)


ROUND_BUTTONS = [
    ("pause", BLUE, g_pause), ("play", GREEN, g_play), ("next", GREEN, g_next),
    ("home", BLUE, g_home), ("restart", ORANGE, g_restart), ("settings", PURPLE, g_settings),
    ("info", BLUE, g_info), ("close", RED, g_close), ("back", ORANGE, g_back),
    ("arrow_left", BLUE, g_arrow_left), ("arrow_right", BLUE, g_arrow_right),
    ("arrow_up", GREEN, g_arrow_up), ("arrow_down", RED, g_arrow_down),
    ("ok", GREEN, g_ok), ("run", ORANGE, g_run), ("jump", GREEN, g_jump),
    ("music", PURPLE, g_music), ("sound", PURPLE, g_sound),
]


GLYPH_SCALE = {"run": 0.66, "jump": 0.62, "sound": 0.58, "music": 0.56}


def _make_round(base, glyph, scale):
    return lambda cv: round_button(cv, base, glyph, scale)


for _name, _col, _g in ROUND_BUTTONS:
    sprite("ui/btn_%s.png" % _name, 128)(_make_round(_col, _g, GLYPH_SCALE.get(_name, 0.5)))


def pedal(cv, x0, y0, x1, y1, accent):
    """A car pedal: metal plate with rubber ribs and a coloured rim."""
    hinge = cv.px().rrect((x0 + x1) / 2 - 10, y1 - 10, (x0 + x1) / 2 + 10, 124, 5).cov()
    plate = cv.px().poly([(x0 + 6, y0), (x1 - 6, y0), (x1, y1), (x0, y1)])
    plate.polyline([(x0 + 6, y0), (x1 - 6, y0), (x1, y1), (x0, y1)], 14, closed=True)
    pc = plate.cov()
    drop_shadow(cv, pc.union(hinge), dy=4, blur=3)
    cv.paint(hinge, vgrad(hexc("#9aa6bd"), hexc("#4b5670"), y1 - 10, 124))
    cv.paint(pc.dilate(3), darken(accent, 0.35))
    cv.paint(pc, vgrad(lighten(accent, 0.3), accent, y0, y1))
    rub = cv.px().rrect(x0 + 8, y0 + 6, x1 - 8, y1 - 6, 8).cov()
    cv.paint(rub, vgrad(hexc("#4a5163"), hexc("#2b303d"), y0, y1))
    ribs = cv.px()
    n = max(3, int((y1 - y0 - 16) / 13))
    for k in range(n):
        y = y0 + 14 + k * (y1 - y0 - 28) / max(1, n - 1)
        ribs.rrect(x0 + 16, y - 3, x1 - 16, y + 3, 3)
    cv.paint(ribs.cov(), hexc("#6b7388"))
    cv.paint(cv.px().rrect(x0 + 10, y0 + 4, x1 - 10, y0 + 12, 4).cov(), (1, 1, 1, 0.35))


@sprite("ui/btn_gas.png", 128)
def btn_gas(cv):
    pedal(cv, 34, 14, 94, 106, GREEN)


@sprite("ui/btn_brake.png", 128)
def btn_brake(cv):
    pedal(cv, 14, 34, 114, 106, RED)


# =========================================================================== UI: joystick & indicator

@sprite("ui/joystick_base.png", 256)
def joystick_base(cv):
    c = 128.0
    cv.paint(cv.px().circle(c, c, 122).cov(), hexc("#0e1430", 0.38))
    cv.paint(cv.pen(c, c, 1).ring(0, 0, 116, 6).cov(), (1, 1, 1, 0.7))
    cv.paint(cv.pen(c, c, 1).ring(0, 0, 70, 3).cov(), (1, 1, 1, 0.22))
    arrows = cv.pen(c, c, 1)
    for k in range(4):
        a = math.radians(k * 90.0 - 90.0)
        ca, sa = math.cos(a), math.sin(a)
        pts = []
        for u, v in ((98, 0), (82, -16), (82, 16)):
            pts.append((u * ca - v * sa, u * sa + v * ca))
        arrows.poly(pts)
    cv.paint(arrows.cov(), (1, 1, 1, 0.75))


@sprite("ui/joystick_knob.png", 128)
def joystick_knob(cv):
    c = 64.0
    disc = cv.px().circle(c, c, 56).cov()
    drop_shadow(cv, disc, dy=4, blur=4, color=(0, 0, 0, 0.4))
    cv.paint(disc, hexc("#2d3a66", 0.9))
    cv.paint(cv.px().circle(c, c, 51).cov(), radial(hexc("#ffffff", 0.95), hexc("#b9c6e4", 0.95),
                                                   c - 16, c - 20, 80))
    cv.paint(cv.pen(c, c, 1).ring(0, 0, 30, 3).cov(), hexc("#8797bf", 0.6))
    cv.paint(cv.px().ellipse(c - 14, c - 24, 20, 10).cov(), (1, 1, 1, 0.7))


@sprite("ui/target_indicator.png", 128)
def target_indicator(cv):
    p = cv.pen(64, 56, 50)
    r = 0.62
    # teardrop: circle plus tangent lines to the tip
    tip = (0.0, 1.05)
    d = tip[1] - (-0.2)
    ang = math.asin(r / d)
    pts = [tip]
    a0 = math.pi / 2 + (math.pi / 2 - ang)
    a1 = math.pi / 2 - (math.pi / 2 - ang) + 2 * math.pi
    n = 48
    for k in range(n + 1):
        t = a0 + (a1 - a0) * k / n
        pts.append((r * math.cos(t), -0.2 + r * math.sin(t)))
    pin = p.poly(pts).cov()
    outlined(cv, [(pin, vgrad(hexc("#ff6b5a"), hexc("#d62839"), 10, 110))], ow=4)
    cv.paint(cv.pen(64, 56, 50).circle(0, -0.2, 0.3).cov(), WHITE)
    cv.paint(cv.pen(64, 56, 50).circle(0, -0.2, 0.14).cov(), hexc("#d62839"))
    cv.paint(cv.pen(64, 56, 50).ellipse(-0.3, -0.55, 0.16, 0.08, rot=-40).cov(), (1, 1, 1, 0.6))


@sprite("ui/target_arrow.png", 128)
def target_arrow(cv):
    p = cv.pen(64, 64, 56)
    pts = [(0.0, -0.9), (0.75, 0.0), (0.28, 0.0), (0.28, 0.85), (-0.28, 0.85), (-0.28, 0.0),
           (-0.75, 0.0)]
    body = p.poly(pts).polyline(pts, 0.1, closed=True).cov()
    outlined(cv, [(body, vgrad(hexc("#ffe066"), hexc("#ff9f1c"), 10, 118))], ow=4)


# =========================================================================== UI: item icons (interact button)

def pictogram(cv, ring, build):
    """build(pen_factory) -> list of (cov, paint) parts drawn with a shared outline."""
    base = icon_disc(cv, ring)
    cx, cy, s = base.cx, base.cy, base.s

    def P(rot=0.0):
        return cv.pen(cx, cy, s, rot)

    parts = build(P, cy, s)
    after = None
    if isinstance(parts, tuple):
        parts, after = parts
    outlined(cv, parts, ow=max(2, int(cv.w * 0.022)), shadow=False)
    if after:
        for cov, paint in after:
            cv.paint(cov, paint)


@sprite("ui/icon_bag.png", 128)
def icon_bag(cv):
    def build(P, cy, s):
        blue = hexc("#3a86ff")
        handle = P().arc(0, -0.62, 0.24, 180, 360, 0.13).cov()
        straps = P().rrect(-0.78, -0.34, -0.54, 0.66, 0.1).rrect(0.54, -0.34, 0.78, 0.66, 0.1).cov()
        body = P().rrect(-0.62, -0.62, 0.62, 0.86, 0.3).cov()
        flap = P().rrect(-0.62, -0.62, 0.62, 0.06, 0.3).cov()
        flap_edge = P().rrect(-0.62, -0.02, 0.62, 0.06, 0.0).cov().intersect(flap)
        pocket = P().rrect(-0.44, 0.24, 0.44, 0.76, 0.14).cov()
        strap = P().rrect(-0.09, -0.3, 0.09, 0.36, 0.04).cov()
        buckle = P().rrect(-0.16, 0.26, 0.16, 0.46, 0.05).cov()
        hole = P().rrect(-0.07, 0.31, 0.07, 0.41, 0.02).cov()
        return ([(straps, darken(blue, 0.35)), (handle, darken(blue, 0.35)),
                 (body, vgrad(lighten(blue, 0.1), darken(blue, 0.15), cy - s, cy + s))],
                [(flap, lighten(blue, 0.22)), (flap_edge, darken(blue, 0.1)),
                 (pocket, darken(blue, 0.18)), (strap, darken(blue, 0.4)),
                 (buckle, hexc("#ffd43b")), (hole, darken(blue, 0.4))])
    pictogram(cv, ORANGE, build)


@sprite("ui/icon_keys.png", 128)
def icon_keys(cv):
    def key(P, rot):
        p = P(rot)
        p.circle(0, -0.48, 0.3)
        p.rrect(-0.09, -0.3, 0.09, 0.78, 0.05)
        p.rrect(0.0, 0.36, 0.28, 0.48, 0.03).rrect(0.0, 0.6, 0.22, 0.72, 0.03)
        p.circle(0, -0.55, 0.11, val=0)
        return p.cov()

    def build(P, cy, s):
        ring = P().ring(0.0, -0.62, 0.2, 0.08).cov()
        k1 = key(P, -28)
        k2 = key(P, 30)
        return [(ring, hexc("#aab4c8")), (k2, vgrad(hexc("#eef2f7"), hexc("#9aa6bd"), cy - s,
                                                      cy + s)),
                (k1, vgrad(hexc("#ffe27a"), hexc("#e09a00"), cy - s, cy + s))]
    pictogram(cv, ORANGE, build)


@sprite("ui/icon_badge.png", 128)
def icon_badge(cv):
    def build(P, cy, s):
        lan = P().polyline([(-0.42, -0.98), (0.0, -0.42), (0.42, -0.98)], 0.13).cov()
        clip = P().rrect(-0.13, -0.5, 0.13, -0.26, 0.05).cov()
        card = P().rrect(-0.62, -0.34, 0.62, 0.86, 0.14).cov()
        strip = P().rrect(-0.62, -0.34, 0.62, -0.08, 0.14).cov().union(
            P().rrect(-0.62, -0.2, 0.62, -0.08, 0.0).cov()).intersect(card)
        photo = P().rrect(-0.48, 0.02, -0.04, 0.56, 0.06).cov()
        person = P().circle(-0.26, 0.2, 0.11).ellipse(-0.26, 0.52, 0.2, 0.16).cov().intersect(photo)
        lines = P().line(0.08, 0.12, 0.46, 0.12, 0.07).line(0.08, 0.3, 0.46, 0.3, 0.07).line(
            0.08, 0.48, 0.34, 0.48, 0.07).line(-0.44, 0.72, 0.44, 0.72, 0.07).cov()
        return ([(lan, hexc("#ef3e4a")), (clip, hexc("#aab4c8")), (card, WHITE)],
                [(strip, hexc("#3a86ff")), (photo, hexc("#bfe3ff")),
                 (person, hexc("#3a5a8c")), (lines, hexc("#9aa6bd"))])
    pictogram(cv, ORANGE, build)


@sprite("ui/icon_burger.png", 128)
def icon_burger(cv):
    def build(P, cy, s):
        top = P().ellipse(0, -0.12, 0.8, 0.62).cov().intersect(
            P().rrect(-1, -1, 1, -0.1, 0).cov())
        top = top.union(P().rrect(-0.8, -0.3, 0.8, -0.08, 0.1).cov())
        seeds = P()
        for u, v in ((-0.35, -0.42), (0.0, -0.55), (0.35, -0.42), (-0.15, -0.3), (0.18, -0.28),
                     (0.5, -0.25), (-0.52, -0.24)):
            seeds.ellipse(u, v, 0.06, 0.035, rot=20)
        wave = [(0.85, -0.12)]
        for k in range(13):
            u = 0.85 - k * (1.7 / 12)
            wave.append((u, 0.1 if k % 2 == 0 else -0.02))
        lettuce = P().poly([(-0.85, -0.14), (0.85, -0.14)] + wave[1:][::1]).cov()
        cheese = P().poly([(-0.8, -0.02), (0.8, -0.02), (0.8, 0.1), (0.25, 0.1), (0.1, 0.3),
                           (-0.05, 0.1), (-0.8, 0.1)]).cov()
        patty = P().rrect(-0.8, 0.06, 0.8, 0.38, 0.16).cov()
        bottom = P().rrect(-0.76, 0.36, 0.76, 0.72, 0.18).cov()
        return ([(lettuce, hexc("#58c93c")), (top, vgrad(hexc("#ffbe5c"), hexc("#e98a23"),
                                                         cy - 0.7 * s, cy)),
                 (patty, hexc("#7a3e1d")), (cheese, hexc("#ffd43b")),
                 (bottom, vgrad(hexc("#f7a948"), hexc("#d97b1d"), cy + 0.36 * s, cy + 0.72 * s))],
                [(seeds.cov(), hexc("#fff3d6"))])
    pictogram(cv, ORANGE, build)


@sprite("ui/icon_dress.png", 128)
def icon_dress(cv):
    def build(P, cy, s):
        hook = P().arc(0, -0.84, 0.12, 160, 400, 0.07).cov()
        hanger = P().polyline([(-0.62, -0.5), (0.0, -0.72), (0.62, -0.5)], 0.08).cov()
        dress = P()
        dress.poly([(-0.26, -0.58), (-0.12, -0.58), (0.0, -0.46), (0.12, -0.58), (0.26, -0.58),
                    (0.3, -0.08), (-0.3, -0.08)])
        dress.poly([(-0.3, -0.1), (0.3, -0.1), (0.72, 0.78), (-0.72, 0.78)])
        dress.ellipse(0, 0.76, 0.72, 0.12)
        d = dress.cov()
        dots = P()
        for u, v in ((-0.3, 0.25), (0.05, 0.1), (0.32, 0.36), (-0.1, 0.5), (-0.45, 0.62),
                     (0.5, 0.65), (0.15, 0.7), (0.0, -0.3), (-0.15, -0.18), (0.17, -0.22)):
            dots.circle(u, v, 0.06)
        belt = P().rrect(-0.34, -0.14, 0.34, 0.0, 0.03).cov()
        pink = hexc("#ff5d9e")
        return ([(hook, hexc("#8d99ae")), (hanger, hexc("#8d99ae")),
                 (d, vgrad(lighten(pink, 0.15), darken(pink, 0.12), cy - 0.6 * s, cy + 0.8 * s))],
                [(dots.cov().intersect(d), (1, 1, 1, 0.9)), (belt, hexc("#c9185b"))])
    pictogram(cv, PURPLE, build)


@sprite("ui/icon_cupboard.png", 128)
def icon_cupboard(cv):
    def build(P, cy, s):
        body = P().rrect(-0.64, -0.78, 0.64, 0.78, 0.08).cov()
        top = P().rrect(-0.74, -0.9, 0.74, -0.7, 0.05).cov()
        feet = P().rrect(-0.6, 0.74, -0.38, 0.9, 0.03).rrect(0.38, 0.74, 0.6, 0.9, 0.03).cov()
        doors = P().rrect(-0.54, -0.62, -0.04, 0.68, 0.05).rrect(0.04, -0.62, 0.54, 0.68, 0.05).cov()
        knobs = P().circle(-0.14, 0.05, 0.06).circle(0.14, 0.05, 0.06).cov()
        wood = hexc("#b86f32")
        return ([(feet, darken(wood, 0.35)), (body, darken(wood, 0.15)), (top, darken(wood, 0.3))],
                [(doors, vgrad(lighten(wood, 0.2), wood, cy - 0.6 * s, cy + 0.7 * s)),
                 (knobs, hexc("#ffd43b"))])
    pictogram(cv, PURPLE, build)


@sprite("ui/icon_notes.png", 128)
def icon_notes(cv):
    def build(P, cy, s):
        paper = P().rrect(-0.62, -0.72, 0.46, 0.84, 0.08).cov()
        lines = P()
        for k in range(5):
            v = -0.3 + k * 0.22
            lines.line(-0.46, v, 0.3 if k < 4 else 0.0, v, 0.06)
        margin = P().line(-0.38, -0.55, -0.38, 0.78, 0.04, cap=False).cov()
        rings = P()
        for k in range(4):
            rings.arc(-0.42 + k * 0.27, -0.72, 0.08, 180, 360, 0.06)
        pencil = P(38)
        pencil.rrect(-0.12, -0.55, 0.12, 0.45, 0.02)
        pen_body = pencil.cov()
        tip = P(38).poly([(-0.12, 0.45), (0.12, 0.45), (0.0, 0.75)]).cov()
        lead = P(38).poly([(-0.045, 0.64), (0.045, 0.64), (0.0, 0.75)]).cov()
        eraser = P(38).rrect(-0.12, -0.72, 0.12, -0.5, 0.05).cov()
        off = int(0.32 * s), int(0.12 * s)
        pen_body, tip, lead, eraser = (c.shift(*off) for c in (pen_body, tip, lead, eraser))
        return ([(paper, hexc("#fffdf3")), (pen_body, hexc("#ffc531")), (tip, hexc("#f4d6a8")),
                 (eraser, hexc("#ff7a9a"))],
                [(lines.cov().minus(pen_body.union(tip).union(eraser).dilate(2)),
                  hexc("#7fb2ff")),
                 (margin.minus(pen_body.union(tip).dilate(2)), hexc("#ff8a8a")),
                 (rings.cov(), INK), (lead, INK)])
    pictogram(cv, TEAL, build)


@sprite("ui/icon_sandwich.png", 128)
def icon_sandwich(cv):
    """A sandwich wedge: the triangular top slice and the cut face with its layers."""
    def build(P, cy, s):
        top_pts = [(-0.82, 0.02), (0.82, 0.02), (0.36, -0.78)]
        top = P().poly(top_pts).polyline(top_pts, 0.12, closed=True).cov()
        crumb = P().poly([(-0.6, -0.04), (0.62, -0.04), (0.33, -0.58)]).cov()
        face = P().rrect(-0.88, 0.02, 0.88, 0.74, 0.12).cov()
        bread_t = P().rrect(-0.88, 0.02, 0.88, 0.2, 0.0).cov().intersect(face)
        wave = [(-0.88, 0.18)]
        for k in range(12):
            wave.append((-0.88 + (k + 0.5) * (1.76 / 12), 0.34 if k % 2 == 0 else 0.24))
        wave.append((0.88, 0.18))
        lettuce = P().poly(wave).cov().intersect(face)
        tomato = P().rrect(-0.88, 0.3, 0.88, 0.42, 0.0).cov().intersect(face)
        cheese = P().rrect(-0.88, 0.42, 0.88, 0.52, 0.0).cov().intersect(face)
        drip = P().poly([(0.2, 0.5), (0.46, 0.5), (0.33, 0.64)]).cov()
        bread_b = P().rrect(-0.88, 0.52, 0.88, 0.74, 0.12).cov().intersect(face)
        crust = hexc("#c97b2e")
        bread = hexc("#fbe3b4")
        return ([(top, crust), (face, crust)],
                [(crumb, vgrad(lighten(bread, 0.3), bread, cy - 0.6 * s, cy)),
                 (bread_t, bread), (tomato, hexc("#ef3e4a")), (lettuce, hexc("#58c93c")),
                 (cheese, hexc("#ffd43b")), (drip, hexc("#ffd43b")), (bread_b, bread),
                 (P().line(-0.8, 0.71, 0.8, 0.71, 0.06, cap=False).cov().intersect(face), crust)])
    pictogram(cv, TEAL, build)


@sprite("ui/icon_fridge.png", 128)
def icon_fridge(cv):
    def build(P, cy, s):
        body = P().rrect(-0.52, -0.9, 0.52, 0.9, 0.16).cov()
        split = P().line(-0.52, -0.26, 0.52, -0.26, 0.07, cap=False).cov()
        handles = P().rrect(0.28, -0.72, 0.38, -0.4, 0.04).rrect(0.28, -0.12, 0.38, 0.36, 0.04).cov()
        mag = P().circle(-0.22, 0.1, 0.08).rrect(-0.3, 0.3, -0.06, 0.46, 0.03).cov()
        gl = P().rrect(-0.4, -0.8, -0.3, -0.36, 0.04).rrect(-0.4, -0.16, -0.3, 0.0, 0.04).cov()
        return ([(body, vgrad(hexc("#f6f9ff"), hexc("#c9d6ea"), cy - s, cy + s))],
                [(split, INK), (handles, hexc("#6b7a99")),
                 (mag.intersect(P().circle(-0.22, 0.1, 0.08).cov()), hexc("#ef3e4a")),
                 (P().rrect(-0.3, 0.3, -0.06, 0.46, 0.03).cov(), hexc("#ffd43b")),
                 (gl, (1, 1, 1, 0.9))])
    pictogram(cv, TEAL, build)


@sprite("ui/icon_atm.png", 128)
def icon_atm(cv):
    def build(P, cy, s):
        body = P().rrect(-0.66, -0.86, 0.66, 0.66, 0.14).cov()
        base = P().rrect(-0.76, 0.6, 0.76, 0.84, 0.06).cov()
        screen = P().rrect(-0.48, -0.7, 0.48, -0.18, 0.08).cov()
        txt = P().line(-0.3, -0.52, 0.3, -0.52, 0.07).line(-0.3, -0.36, 0.1, -0.36, 0.07).cov()
        keys = P()
        for r in range(3):
            for c in range(3):
                u, v = -0.44 + c * 0.2, -0.02 + r * 0.19
                keys.rrect(u, v, u + 0.14, v + 0.13, 0.03)
        slot = P().rrect(0.2, 0.02, 0.5, 0.1, 0.03).cov()
        card = P().rrect(0.24, 0.06, 0.46, 0.42, 0.03).cov()
        return ([(base, hexc("#4b5670")), (body, vgrad(hexc("#8d99ae"), hexc("#5c677d"),
                                                       cy - s, cy + s))],
                [(screen, hexc("#4cc9f0")), (txt, WHITE), (keys.cov(), hexc("#e6ebf5")),
                 (slot, INK), (card, hexc("#2ec452"))])
    pictogram(cv, GREEN, build)


@sprite("ui/icon_quiz.png", 128)
def icon_quiz(cv):
    def build(P, cy, s):
        b = P().rrect(-0.82, -0.78, 0.82, 0.5, 0.34)
        b.poly([(-0.46, 0.4), (-0.08, 0.4), (-0.58, 0.9)])
        bubble = b.cov()
        q = P()
        q.arc(0, -0.36, 0.25, 175, 425, 0.17)
        q.line(0.08, -0.12, 0.0, 0.04, 0.17)
        q.circle(0, 0.28, 0.11)
        return ([(bubble, vgrad(hexc("#a07cff"), hexc("#6f3fe0"), cy - 0.8 * s, cy + 0.9 * s))],
                [(q.cov(), WHITE)])
    pictogram(cv, BLUE, build)


@sprite("ui/icon_exercise.png", 128)
def icon_exercise(cv):
    def build(P, cy, s):
        w = 0.19
        body = P()
        body.circle(0, -0.66, 0.19)
        body.line(0, -0.3, 0, 0.16, w)
        body.line(0, -0.28, -0.66, -0.58, w).line(0, -0.28, 0.66, -0.58, w)
        body.line(0, 0.16, -0.48, 0.8, w).line(0, 0.16, 0.48, 0.8, w)
        motion = P().arc(0, -0.28, 0.86, 200, 225, 0.07).arc(0, -0.28, 0.86, -45, -20, 0.07)
        return ([(body.cov(), vgrad(hexc("#ffb347"), hexc("#f3722c"), cy - s, cy + s))],
                [(motion.cov(), hexc("#8d99ae"))])
    pictogram(cv, BLUE, build)


@sprite("ui/icon_door.png", 128)
def icon_door(cv):
    def build(P, cy, s):
        frame = P().rrect(-0.58, -0.86, 0.58, 0.86, 0.06).cov()
        door = P().poly([(-0.46, -0.76), (0.22, -0.62), (0.22, 0.9), (-0.46, 0.76)]).cov()
        knob = P().circle(0.08, 0.1, 0.07).cov()
        wood = hexc("#b86f32")
        return ([(frame, hexc("#3b2f4a"))],
                [(door, vgrad(lighten(wood, 0.2), wood, cy - s, cy + s)), (knob, hexc("#ffd43b"))])
    pictogram(cv, ORANGE, build)


# Speakers of the dialogue boxes: a head and shoulders in the round badge.
def _face(P, u, v, k, skin, hair, shirt, hair_style, clip):
    """One person at (u, v), size k; returns (outlined parts, details drawn over them)."""
    parts = []
    if hair_style in ("long", "bun"):
        back = P().ellipse(u, v - 0.05 * k, 0.56 * k, 0.62 * k).cov()
        if hair_style == "bun":
            back = P().circle(u, v - 0.72 * k, 0.24 * k).cov()
        parts.append((back, hair))
    body = P().ellipse(u, v + 0.98 * k, 0.78 * k, 0.5 * k).cov().intersect(clip)
    neck = P().rrect(u - 0.14 * k, v + 0.2 * k, u + 0.14 * k, v + 0.55 * k, 0.05 * k).cov()
    head = P().circle(u, v - 0.12 * k, 0.44 * k).cov()
    cap = P().circle(u, v - 0.2 * k, 0.47 * k).cov().intersect(
        P().rrect(u - 0.6 * k, v - 0.8 * k, u + 0.6 * k, v - 0.3 * k, 0).cov())
    parts += [(body, shirt), (neck, skin), (head, skin), (cap, hair)]
    eyes = P().circle(u - 0.16 * k, v - 0.12 * k, 0.055 * k).circle(
        u + 0.16 * k, v - 0.12 * k, 0.055 * k).cov()
    mouth = P().ellipse(u, v + 0.1 * k, 0.13 * k, 0.05 * k).cov()
    cheeks = P().circle(u - 0.26 * k, v + 0.02 * k, 0.07 * k).circle(
        u + 0.26 * k, v + 0.02 * k, 0.07 * k).cov()
    return parts, [(eyes, INK), (mouth, hexc("#b5413a")), (cheeks, (1.0, 0.45, 0.45, 0.35))]


def portrait(cv, ring, people, extra=None):
    """people: (u, v, size, skin, hair, shirt, hair style) each."""
    def build(P, cy, s):
        clip = P().circle(0, 0, 1.12).cov()
        parts, after = [], []
        for u, v, k, skin, hair, shirt, style in people:
            p, a = _face(P, u, v, k, skin, hair, shirt, style, clip)
            parts += p
            after += a
        if extra:
            more_parts, more_after = extra(P)
            parts += more_parts
            after += more_after
        return parts, after
    pictogram(cv, ring, build)


SKIN_LIGHT, SKIN_TAN, SKIN_DARK = hexc("#f2c7a5"), hexc("#d9a066"), hexc("#8d5a3b")


@sprite("ui/portrait_cook.png", 128)
def portrait_cook(cv):
    def hat(P):
        top = P().circle(-0.22, -0.78, 0.22).circle(0.22, -0.78, 0.22).circle(0, -0.9, 0.26)
        band = P().rrect(-0.4, -0.66, 0.4, -0.42, 0.06).cov()
        return [(top.cov(), WHITE), (band, hexc("#eef2fa"))], []
    portrait(cv, ORANGE, [(0, 0.05, 1.0, SKIN_TAN, hexc("#5a3a22"), WHITE, "short")], hat)


@sprite("ui/portrait_student.png", 128)
def portrait_student(cv):
    portrait(cv, RED, [(0, 0.05, 1.0, SKIN_LIGHT, hexc("#e0a030"), hexc("#3a86ff"), "short")])


@sprite("ui/portrait_duty_teacher.png", 128)
def portrait_duty_teacher(cv):
    portrait(cv, GREEN, [(0, 0.05, 1.0, SKIN_DARK, hexc("#2b1a10"), hexc("#2ec452"), "bun")])


@sprite("ui/portrait_students.png", 128)
def portrait_students(cv):
    portrait(cv, BLUE, [(-0.42, 0.15, 0.66, SKIN_LIGHT, hexc("#7a3b1d"), RED, "long"),
                        (0.42, 0.15, 0.66, SKIN_TAN, hexc("#1d1d1d"), YELLOW, "short")])


@sprite("ui/portrait_head_teacher.png", 128)
def portrait_head_teacher(cv):
    def glasses(P):
        rims = P().ring(-0.16, -0.07, 0.12, 0.05).ring(0.16, -0.07, 0.12, 0.05).line(
            -0.04, -0.07, 0.04, -0.07, 0.04).cov()
        return [], [(rims, INK)]
    portrait(cv, PURPLE, [(0, 0.05, 1.0, SKIN_LIGHT, hexc("#9aa0a8"), hexc("#4a4e69"),
                           "short")], glasses)


@sprite("ui/icon_car.png", 128)
def icon_car(cv):
    def build(P, cy, s):
        body = P().rrect(-0.86, -0.1, 0.86, 0.42, 0.16).cov()
        cabin = P().poly([(-0.5, -0.08), (-0.3, -0.55), (0.35, -0.55), (0.58, -0.08)]).cov()
        win = P().poly([(-0.36, -0.14), (-0.22, -0.45), (0.0, -0.45), (0.0, -0.14)]).poly(
            [(0.08, -0.14), (0.08, -0.45), (0.29, -0.45), (0.44, -0.14)]).cov()
        wheels = P().circle(-0.48, 0.44, 0.22).circle(0.48, 0.44, 0.22).cov()
        hubs = P().circle(-0.48, 0.44, 0.09).circle(0.48, 0.44, 0.09).cov()
        lights = P().rrect(0.68, 0.0, 0.84, 0.12, 0.04).cov()
        return ([(cabin, hexc("#e8434f")), (body, vgrad(hexc("#ff6b6b"), hexc("#d62839"),
                                                         cy - 0.1 * s, cy + 0.42 * s)),
                 (wheels, INK)],
                [(win, hexc("#bfe3ff")), (hubs, hexc("#c7cedb")), (lights, hexc("#ffd43b"))])
    pictogram(cv, BLUE, build)


# =========================================================================== UI: ATM panel, notes

@sprite("ui/hand_pointer.png", 128)
def hand_pointer(cv):
    skin = hexc("#ffd0a6")
    finger = cv.pen(64, 64, 56).rrect(-0.36, -0.95, -0.06, 0.1, 0.15).cov()
    palm = cv.pen(64, 64, 56).rrect(-0.42, -0.12, 0.5, 0.72, 0.24).cov()
    knuck = cv.pen(64, 64, 56)
    for k in range(3):
        u = -0.06 + k * 0.19
        knuck.rrect(u, -0.24, u + 0.2, 0.18, 0.1)
    kn = knuck.cov()
    thumb = cv.pen(64, 64, 56).line(-0.38, 0.42, -0.68, 0.06, 0.28).cov()
    cuff = cv.pen(64, 64, 56).rrect(-0.36, 0.66, 0.46, 0.95, 0.06).cov()
    outlined(cv, [(cuff, hexc("#3a86ff")), (thumb, skin), (palm, skin), (kn, skin),
                  (finger, vgrad(lighten(skin, 0.2), skin, 8, 64))], ow=3)
    sep = cv.pen(64, 64, 56)
    for k in range(1, 3):
        u = -0.06 + k * 0.19
        sep.line(u, -0.18, u, 0.05, 0.045)
    cv.paint(sep.cov(), darken(skin, 0.3))
    cv.paint(cv.pen(64, 64, 56).line(-0.42, 0.66, 0.5, 0.66, 0.05, cap=False).cov(),
             darken(skin, 0.25))


@sprite("ui/fingerprint.png", 128)
def fingerprint(cv):
    disc = cv.px().rrect(6, 6, 122, 122, 24).cov()
    cv.paint(disc, hexc("#10213f", 0.85))
    cv.paint(cv.px().rrect(6, 6, 122, 122, 24).cov().minus(
        cv.px().rrect(10, 10, 118, 118, 20).cov()), hexc("#4cc9f0", 0.8))
    p = cv.pen(64, 68, 50)
    rng = random.Random(7)
    for k in range(7):
        rx = 0.12 + 0.11 * k
        ry = 0.16 + 0.12 * k
        a0 = 200 - rng.uniform(0, 25)
        a1 = 340 + rng.uniform(0, 60) + (110 if k % 2 else 0)
        p.arc(0, 0.05, rx, a0, a1, 0.07, ry=ry)
    cv.paint(p.cov(), hexc("#4cc9f0"))


@sprite("ui/notes_page.png", 256)
def notes_page(cv):
    page = cv.px().rrect(14, 10, 242, 246, 10).cov()
    drop_shadow(cv, page, dy=4, blur=3)
    cv.paint(page, hexc("#fffdf3"))
    lines = cv.px()
    for k in range(9):
        y = 56 + k * 21
        lines.line(24, y, 232, y, 1.6, cap=False)
    cv.paint(lines.cov(), hexc("#9cc3ff"))
    cv.paint(cv.px().line(48, 18, 48, 240, 1.8, cap=False).cov(), hexc("#ff9a9a"))
    rng = random.Random(11)
    ink = cv.px()
    for k in range(9):
        y = 52 + k * 21
        x = 58.0
        end = 224 if k < 8 else 150
        while x < end:
            wl = rng.uniform(14, 36)
            pts = []
            n = int(wl / 3)
            for i in range(n + 1):
                t = i / n
                pts.append((x + wl * t, y - 4 + 3.5 * math.sin(t * math.pi * rng.uniform(2, 5))))
            ink.polyline(pts, 2.2)
            x += wl + rng.uniform(6, 10)
    cv.paint(ink.cov(), hexc("#24306b"))
    title = cv.px().line(60, 30, 170, 30, 5).cov()
    cv.paint(title, hexc("#ef3e4a"))
    for k in range(5):
        cv.paint(cv.px().circle(28 + k * 0, 40 + k * 46, 5).cov(), hexc("#d5dbe8"))


@sprite("ui/tick.png", 64)
def tick(cv):
    c = cv.pen(32, 32, 28)
    disc = cv.pen(32, 32, 28).circle(0, 0, 1.0).cov()
    cv.paint(disc.dilate(2), WHITE)
    cv.paint(disc, hexc("#1f9d3a"))
    cv.paint(c.polyline([(-0.5, 0.0), (-0.12, 0.4), (0.55, -0.4)], 0.26).cov(), WHITE)


@sprite("ui/vignette.png", 128)
def vignette(cv):
    """Soft dark edge overlay for pause / level-complete backgrounds (stretched)."""
    c = 64.0

    def fn(x, y):
        d = math.hypot((x - c) / c, (y - c) / c) / math.sqrt(2)
        return (0.02, 0.03, 0.08, 0.25 + 0.55 * clamp01((d - 0.3) / 0.7) ** 1.5)
    cv.paint(cv.full(), fn)


@sprite("ui/sparkle.png", 64)
def sparkle(cv):
    p = cv.pen(32, 32, 30)
    pts = []
    for k in range(8):
        r = 1.0 if k % 2 == 0 else 0.2
        t = math.radians(-90 + 45 * k)
        pts.append((r * math.cos(t), r * math.sin(t)))
    s = p.poly(pts).cov()
    cv.paint(s.blur(2), hexc("#fff7b0", 0.8))
    cv.paint(s, WHITE)


# =========================================================================== tileable noise

class TileNoise:
    """Periodic value noise: px x py lattice cells across one tile."""

    def __init__(self, rng, px, py=None):
        self.px, self.py = px, py or px
        self.g = [[rng.random() for _ in range(self.px)] for _ in range(self.py)]

    def at(self, u, v):
        """u, v in tile units (0..1 covers the tile once)."""
        x, y = u * self.px, v * self.py
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        g = self.g
        a = g[y0 % self.py][x0 % self.px]
        b = g[y0 % self.py][(x0 + 1) % self.px]
        c = g[(y0 + 1) % self.py][x0 % self.px]
        d = g[(y0 + 1) % self.py][(x0 + 1) % self.px]
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fbm(layers, u, v):
    s = 0.0
    t = 0.0
    for n, w in layers:
        s += n.at(u, v) * w
        t += w
    return s / t


def shade(c, k):
    """k > 0 lightens, k < 0 darkens."""
    return lighten(c, k) if k >= 0 else darken(c, -k)


def wrap_draw(size, draw):
    """Call draw(dx, dy) for the 9 tile offsets so shapes wrap around the edges."""
    for dy in (-size, 0, size):
        for dx in (-size, 0, size):
            draw(dx, dy)


# =========================================================================== dress textures

def fabric_noise(cv, seed, strength=0.06):
    rng = random.Random(seed)
    n1, n2 = TileNoise(rng, 32), TileNoise(rng, 64)
    w = cv.w

    def fn(x, y):
        base = cv.get(x, y)
        k = (fbm([(n1, 1.0), (n2, 0.6)], x / w, y / w) - 0.5) * 2 * strength
        weave = 0.025 if (x + y) % 2 else -0.025
        return shade(base, k + weave)
    out = [fn(x, y) for y in range(cv.h) for x in range(w)]
    for i, (r, g, b, a) in enumerate(out):
        cv.R[i], cv.G[i], cv.B[i], cv.A[i] = r * a, g * a, b * a, a


@sprite("dress/dress_polka.png", 128, opaque=True)
def dress_polka(cv):
    cv.paint(cv.full(), hexc("#2b3a78"))
    dots = cv.px()
    for row in range(4):
        for col in range(4):
            x = col * 32 + (16 if row % 2 else 0)
            y = row * 32 + 16
            wrap_draw(128, lambda dx, dy: dots.circle(x + dx, y + dy, 7))
    cv.paint(dots.cov(), hexc("#fdf6e3"))
    fabric_noise(cv, 1)


@sprite("dress/dress_stripes.png", 128, opaque=True)
def dress_stripes(cv):
    cv.paint(cv.full(), hexc("#fbe7ee"))
    st = cv.px()
    period = 32
    for k in range(-8, 9):
        x = k * period
        st.poly([(x, 0), (x + 12, 0), (x + 12 + 128, 128), (x + 128, 128)])
    cv.paint(st.cov(), hexc("#e8457a"))
    thin = cv.px()
    for k in range(-8, 9):
        x = k * period + 20
        thin.poly([(x, 0), (x + 3, 0), (x + 3 + 128, 128), (x + 128, 128)])
    cv.paint(thin.cov(), hexc("#f7a8c4"))
    fabric_noise(cv, 2)


@sprite("dress/dress_floral.png", 128, opaque=True)
def dress_floral(cv):
    cv.paint(cv.full(), hexc("#bfe8d6"))
    rng = random.Random(3)
    spots = [(16, 20), (76, 12), (48, 58), (108, 54), (20, 96), (84, 100), (116, 118), (52, 112)]
    leaves = cv.px()
    centres = cv.px()
    cols = [hexc("#ff6f91"), hexc("#ffffff"), hexc("#ffc75f")]
    petal_sets = [cv.px() for _ in cols]
    for i, (x, y) in enumerate(spots):
        rot = rng.uniform(0, 72)
        r = rng.uniform(7.5, 10.0)
        ps = petal_sets[i % len(cols)]

        def draw(dx, dy, x=x, y=y, rot=rot, r=r, ps=ps):
            la = math.radians(rot + 20)
            leaves.ellipse(x + dx + math.cos(la) * r * 1.5, y + dy + math.sin(la) * r * 1.5,
                           r * 0.8, r * 0.35, rot=rot + 20)
            for k in range(5):
                a = math.radians(rot + 72 * k)
                ps.circle(x + dx + math.cos(a) * r * 0.6, y + dy + math.sin(a) * r * 0.6,
                          r * 0.48)
            centres.circle(x + dx, y + dy, r * 0.3)
        wrap_draw(128, draw)
    cv.paint(leaves.cov(), hexc("#3f9e6e"))
    for ps, c in zip(petal_sets, cols):
        cv.paint(ps.cov(), c)
    cv.paint(centres.cov(), hexc("#e36414"))
    fabric_noise(cv, 3)


@sprite("dress/dress_gingham.png", 128, opaque=True)
def dress_gingham(cv):
    base = hexc("#ffffff")
    red = hexc("#d62839")

    def fn(x, y):
        a = (x // 16) % 2 == 0
        b = (y // 16) % 2 == 0
        if a and b:
            return red
        if a or b:
            return mix(base, red, 0.45)
        return base
    cv.fill_fn(fn)
    fabric_noise(cv, 4, 0.05)


@sprite("dress/dress_zigzag.png", 128, opaque=True)
def dress_zigzag(cv):
    cv.paint(cv.full(), hexc("#f4c542"))
    z = cv.px()
    for row in range(-1, 5):
        y = row * 32 + 10
        pts = [(k * 16 - 16, y + (0 if k % 2 == 0 else 12)) for k in range(11)]
        z.polyline(pts, 6)
    cv.paint(z.cov(), hexc("#2f4858"))
    z2 = cv.px()
    for row in range(-1, 5):
        y = row * 32 + 26
        pts = [(k * 16 - 16, y + (0 if k % 2 == 0 else 6)) for k in range(11)]
        z2.polyline(pts, 2.5)
    cv.paint(z2.cov(), hexc("#ffffff"))
    fabric_noise(cv, 5)


@sprite("dress/dress_plaid.png", 128, opaque=True)
def dress_plaid(cv):
    green = hexc("#1f5f4a")
    navy = hexc("#1e2f5c")
    yel = hexc("#e9c46a")

    def band(t):
        # weave colour along one axis: wide navy band, thin yellow line
        t %= 64
        if 8 <= t < 30:
            return navy, 0.55
        if 44 <= t < 47:
            return yel, 0.7
        return None, 0.0

    def fn(x, y):
        c = green
        cx, ax = band(x)
        cy, ay = band(y)
        if cx:
            c = mix(c, cx, ax * (0.8 if (x + y) % 4 < 2 else 0.6))
        if cy:
            c = mix(c, cy, ay * (0.6 if (x + y) % 4 < 2 else 0.8))
        return c
    cv.fill_fn(fn)
    fabric_noise(cv, 6, 0.04)


# =========================================================================== world textures

def _noise_fill(cv, seed, base, layers_spec, amp, extra=None):
    rng = random.Random(seed)
    layers = [(TileNoise(rng, px, py), w) for px, py, w in layers_spec]
    w, h = cv.w, cv.h

    def fn(x, y):
        n = fbm(layers, x / w, y / h) - 0.5
        c = shade(base, n * 2 * amp)
        if extra:
            c = extra(x, y, c, rng)
        return c
    cv.fill_fn(fn)


@sprite("world/floor_tiles.png", 128, opaque=True)
def floor_tiles(cv):
    rng = random.Random(21)
    n = TileNoise(rng, 16)
    n2 = TileNoise(rng, 64)
    a, b = hexc("#e9e4da"), hexc("#c9d3df")
    grout = hexc("#9aa3ad")

    def fn(x, y):
        tx, ty = x // 32, y // 32
        lx, ly = x % 32, y % 32
        if lx == 0 or ly == 0:
            return grout
        c = a if (tx + ty) % 2 == 0 else b
        k = (n.at(x / 128, y / 128) - 0.5) * 0.08 + (n2.at(x / 128, y / 128) - 0.5) * 0.05
        if lx == 1 or ly == 1:
            k -= 0.05
        if lx == 31 or ly == 31:
            k += 0.04
        return shade(c, k)
    cv.fill_fn(fn)


@sprite("world/floor_wood.png", 128, opaque=True)
def floor_wood(cv):
    rng = random.Random(22)
    grain = TileNoise(rng, 2, 32)
    grain2 = TileNoise(rng, 4, 64)
    blotch = TileNoise(rng, 8)
    plank_h = 16
    joints = [rng.randrange(0, 128) for _ in range(8)]
    tones = [rng.uniform(-0.08, 0.08) for _ in range(16)]
    base = hexc("#b98350")

    def fn(x, y):
        p = y // plank_h
        ly = y % plank_h
        j = joints[p]
        seg = 0 if ((x - j) % 128) < 64 else 1
        if ly == 0:
            return darken(base, 0.45)
        if (x - j) % 64 == 0:
            return darken(base, 0.4)
        g = (grain.at(x / 128, y / 128) - 0.5) * 0.25 + (grain2.at(x / 128, y / 128) - 0.5) * 0.15
        k = tones[(p * 2 + seg) % 16] + g + (blotch.at(x / 128, y / 128) - 0.5) * 0.08
        if ly == 1:
            k += 0.06
        return shade(base, k)
    cv.fill_fn(fn)


@sprite("world/wall_plaster.png", 128, opaque=True)
def wall_plaster(cv):
    _noise_fill(cv, 23, hexc("#efe6cf"), [(8, 8, 1.0), (32, 32, 0.6), (64, 64, 0.4)], 0.06)


@sprite("world/wall_brick.png", 128, opaque=True)
def wall_brick(cv):
    rng = random.Random(24)
    n = TileNoise(rng, 32)
    n2 = TileNoise(rng, 128)
    bw, bh = 32, 16
    tones = {}
    for r in range(8):
        for c in range(4):
            tones[(r, c)] = rng.uniform(-0.12, 0.1)
    mortar = hexc("#d8d0c4")
    brick = hexc("#b5533c")

    def fn(x, y):
        r = y // bh
        off = 16 if r % 2 else 0
        xx = (x + off) % 128
        c = xx // bw
        lx, ly = xx % bw, y % bh
        nz = (n.at(x / 128, y / 128) - 0.5) * 0.12 + (n2.at(x / 128, y / 128) - 0.5) * 0.1
        if lx < 2 or ly < 2:
            return shade(mortar, nz)
        k = tones[(r, c)] + nz
        if ly == 2:
            k += 0.08
        if ly == bh - 1:
            k -= 0.1
        return shade(brick, k)
    cv.fill_fn(fn)


@sprite("world/grass.png", 128, opaque=True)
def grass(cv):
    _noise_fill(cv, 25, hexc("#5aa33a"), [(4, 4, 1.0), (16, 16, 0.7), (64, 64, 0.5)], 0.12)
    rng = random.Random(26)
    light = cv.px()
    dark = cv.px()
    for i in range(260):
        x, y = rng.uniform(0, 128), rng.uniform(0, 128)
        ang = math.radians(rng.uniform(-110, -70))
        L = rng.uniform(3, 7)
        target = light if i % 2 else dark

        def draw(dx, dy, x=x, y=y, ang=ang, L=L, target=target):
            target.line(x + dx, y + dy, x + dx + math.cos(ang) * L, y + dy + math.sin(ang) * L,
                        1.1)
        wrap_draw(128, draw)
    cv.paint(dark.cov(), hexc("#3d7d27", 0.7))
    cv.paint(light.cov(), hexc("#8fd45e", 0.7))


def _asphalt(cv, seed):
    def speck(x, y, c, rng):
        h = (x * 73856093 ^ y * 19349663 ^ seed) & 0xFFFF
        if h % 23 == 0:
            return shade(c, 0.12)
        if h % 29 == 0:
            return shade(c, -0.12)
        return c
    _noise_fill(cv, seed, hexc("#4a4f58"), [(8, 8, 1.0), (32, 32, 0.6), (128, 128, 0.5)], 0.1,
                speck)


@sprite("world/asphalt.png", 128, opaque=True)
def asphalt(cv):
    _asphalt(cv, 27)


@sprite("world/road.png", 128, opaque=True)
def road(cv):
    """Asphalt with a dashed centre line running along v (tiles vertically)."""
    _asphalt(cv, 28)
    dash = cv.px().rrect(60, 16, 68, 80, 1.5).cov()
    cv.paint(dash, hexc("#f5f1e3", 0.92))


@sprite("world/sidewalk.png", 128, opaque=True)
def sidewalk(cv):
    rng = random.Random(29)
    n = TileNoise(rng, 32)
    tones = [rng.uniform(-0.06, 0.06) for _ in range(4)]
    base = hexc("#b9b6ae")

    def fn(x, y):
        lx, ly = x % 64, y % 64
        if lx < 2 or ly < 2:
            return darken(base, 0.3)
        k = tones[(x // 64) + 2 * (y // 64)] + (n.at(x / 128, y / 128) - 0.5) * 0.12
        if lx == 2 or ly == 2:
            k += 0.06
        return shade(base, k)
    cv.fill_fn(fn)


@sprite("world/footprint.png", 128)
def footprint(cv):
    """A pair of shoe prints walking up the texture (the toes point to -v, the top)."""
    def shoe(u, v, rot, left):
        m = 1.0 if left else -1.0      # the inner (arch) side is +u for the left shoe
        p = cv.pen(64 + u * 56, 64 + v * 56, 56, rot)
        p.ellipse(0.0, -0.2, 0.22, 0.28)                  # forefoot
        p.ellipse(-0.03 * m, 0.33, 0.16, 0.17)            # heel
        p.poly([(-0.2 * m, -0.16), (0.06 * m, -0.02), (0.06 * m, 0.26), (-0.19 * m, 0.3)])
        for vv in (-0.36, -0.24, -0.12, 0.0):
            p.line(-0.3, vv, 0.3, vv, 0.035, val=0, cap=False)
        for vv in (0.3, 0.4):
            p.line(-0.3, vv, 0.3, vv, 0.035, val=0, cap=False)
        return p.cov()

    left = shoe(-0.3, 0.28, -6, True)
    right = shoe(0.3, -0.3, 6, False)
    both = left.union(right)
    cv.paint(both.dilate(4).blur(2), hexc("#ff8c00", 0.6))
    cv.paint(both.dilate(1), hexc("#e07b00"))
    cv.paint(both, vgrad(hexc("#fff6b8"), hexc("#ffd23f"), 10, 118))


# =========================================================================== contact sheet

def downscale(img, w, h, tw, th):
    """img: RGBA bytes; box-average into tw x th (premultiplied), returns RGBA tuples list."""
    out = []
    for ty in range(th):
        ys0, ys1 = ty * h / th, (ty + 1) * h / th
        for tx in range(tw):
            xs0, xs1 = tx * w / tw, (tx + 1) * w / tw
            r = g = b = a = 0.0
            cnt = 0
            for sy in range(int(ys0), max(int(ys0) + 1, int(math.ceil(ys1)))):
                for sx in range(int(xs0), max(int(xs0) + 1, int(math.ceil(xs1)))):
                    i = (min(sy, h - 1) * w + min(sx, w - 1)) * 4
                    al = img[i + 3] / 255.0
                    r += img[i] / 255.0 * al
                    g += img[i + 1] / 255.0 * al
                    b += img[i + 2] / 255.0 * al
                    a += al
                    cnt += 1
            out.append((r / cnt, g / cnt, b / cnt, a / cnt))
    return out


def contact_sheet(images, path):
    """images: list of (name, w, h, rgba_bytes). Two rows of each: full (<=128) and game size."""
    cell = 140
    small = 48
    cols = 10
    rows = (len(images) + cols - 1) // cols
    row_h = cell + small + 12
    W, H = cols * cell, rows * row_h
    sheet = Canvas(W, H)

    def bg(x, y):
        yy = y % row_h
        if yy >= cell:
            return hexc("#6b8f4e")  # a grass-like ground for the game-size row
        return hexc("#d9dde6") if ((x // 10) + (y // 10)) % 2 else hexc("#b8bfcc")
    sheet.fill_fn(bg)
    for k, (name, w, h, data) in enumerate(images):
        r, c = divmod(k, cols)
        for size, oy in ((128, 0), (small, cell + 6)):
            sc = min(size / w, size / h, 1.0)
            tw, th = max(1, int(w * sc)), max(1, int(h * sc))
            px = downscale(data, w, h, tw, th)
            x0 = c * cell + (cell - tw) // 2
            y0 = r * row_h + oy + ((cell if oy == 0 else small) - th) // 2
            for yy in range(th):
                for xx in range(tw):
                    pr, pg, pb, pa = px[yy * tw + xx]
                    if pa <= 0:
                        continue
                    i = (y0 + yy) * W + x0 + xx
                    inv = 1.0 - pa
                    sheet.R[i] = pr + sheet.R[i] * inv
                    sheet.G[i] = pg + sheet.G[i] * inv
                    sheet.B[i] = pb + sheet.B[i] * inv
                    sheet.A[i] = pa + sheet.A[i] * inv
    with open(path, "wb") as f:
        f.write(encode_png(W, H, sheet.rgba_bytes(4), 4))


# =========================================================================== main

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(os.path.dirname(here), "assets", "sprites")
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out, help="output folder (default: assets/sprites)")
    ap.add_argument("--only", default=None, help="only sprites whose path contains this text")
    ap.add_argument("--contact", default=None, help="also write a contact sheet PNG here")
    ap.add_argument("--list", action="store_true", help="list the sprites and exit")
    args = ap.parse_args()
    if args.list:
        for path, w, h, opaque, _ in SPRITES:
            print("%-32s %dx%d%s" % (path, w, h, " opaque" if opaque else ""))
        return
    images = []
    total = 0
    for path, w, h, opaque, fn in SPRITES:
        if args.only and args.only not in path:
            continue
        cv = Canvas(w, h)
        fn(cv)
        full = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        data = cv.rgba_bytes(3 if opaque else 4)
        png = encode_png(w, h, data, 3 if opaque else 4)
        with open(full, "wb") as f:
            f.write(png)
        total += len(png)
        print("%-32s %4dx%-4d %7d bytes" % (path, w, h, len(png)))
        sys.stdout.flush()
        if args.contact:
            images.append((path, w, h, cv.rgba_bytes(4)))
    print("%d sprites, %d bytes" % (len(images) if args.contact else len(SPRITES), total))
    if args.contact:
        contact_sheet(images, args.contact)
        print("contact sheet:", args.contact)


if __name__ == "__main__":
    main()
