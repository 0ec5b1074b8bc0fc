#!/usr/bin/env python3
"""Draw Bellwood's application icon (a gold school bell on a blue tile) at the sizes desktops
ask for, with the sprite generator's drawing code (standard library only, no randomness).

Usage:
    python3 tools/gen_icons.py [--out DIR]

Writes packaging/icons/<N>.png (N x N pixels) unless --out is given. Every size is drawn from
the shapes again rather than scaled down, so the small ones stay sharp.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sprites as g  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)

SKY_TOP = g.hexc("#5fb4ff")
SKY_BOTTOM = g.hexc("#1f5fbf")
BELL_LIGHT = g.hexc("#fff08a")
BELL_DARK = g.hexc("#f29d00")


def bell_outline():
    """The bell's silhouette in unit coordinates (-1..1, y down): crown, waist, flared lip."""
    right = [(0.10, -0.62), (0.30, -0.55), (0.42, -0.38), (0.46, -0.12), (0.50, 0.14),
             (0.60, 0.34), (0.74, 0.46), (0.74, 0.56)]
    left = [(-u, v) for u, v in reversed(right)]
    return right + left


def draw_icon(cv):
    w = cv.w
    k = w / 256.0  # pixel sizes below are given for the 256 px icon
    m = 8 * k
    r = 52 * k
    tile = cv.px().rrect(m, m, w - m, w - m, r).cov()
    if w >= 48:
        g.drop_shadow(cv, tile, dy=max(1, int(4 * k)), blur=max(1, int(4 * k)))
    cv.paint(tile, g.darken(SKY_BOTTOM, 0.35))
    edge = max(1.0, 6 * k)
    body = cv.px().rrect(m + edge, m + edge, w - m - edge, w - m - edge, r - edge).cov()
    cv.paint(body, g.vgrad(SKY_TOP, SKY_BOTTOM, m, w - m))
    gloss = cv.px().rrect(m + edge * 2, m + edge * 2, w - m - edge * 2, w * 0.46,
                          (r - edge) * 0.8).cov().intersect(body)
    cv.paint(gloss, g.vgrad((1, 1, 1, 0.35), (1, 1, 1, 0.05), m, w * 0.46))

    c = w / 2.0
    s = w * 0.40
    pen = lambda: cv.pen(c, c + 0.02 * w, s)  # noqa: E731
    shell = pen().poly(bell_outline()).cov()
    crown = pen().arc(0, -0.70, 0.13, 180, 360, 0.09, cap=True).cov()
    clapper = pen().circle(0, 0.66, 0.14).cov()
    parts = [(crown, g.hexc("#c47c00")),
             (clapper, g.vgrad(BELL_LIGHT, BELL_DARK, c + 0.5 * s, c + 0.8 * s)),
             (shell, g.vgrad(BELL_LIGHT, BELL_DARK, c - 0.62 * s, c + 0.56 * s))]
    g.outlined(cv, parts, ow=max(1, int(round(7 * k))), shadow=w >= 48)
    band = pen().rrect(-0.66, 0.38, 0.66, 0.47, 0.04).cov().intersect(shell)
    cv.paint(band, g.darken(BELL_DARK, 0.12))
    if w >= 32:
        shine = pen().ellipse(-0.20, -0.20, 0.07, 0.26, rot=12).cov()
        cv.paint(shine, (1, 1, 1, 0.6))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(here), "packaging", "icons"),
                    help="output folder (default: packaging/icons)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for n in SIZES:
        cv = g.Canvas(n, n)
        draw_icon(cv)
        path = os.path.join(args.out, "%d.png" % n)
        with open(path, "wb") as f:
            f.write(g.encode_png(n, n, cv.rgba_bytes(4), 4))
        print("wrote", path)


if __name__ == "__main__":
    main()
