#!/usr/bin/env python3
"""Writes assets/scenes/Gameplay.scene.json: the world, the player, the gameplay UI and the
fifteen levels of mode 0; then the level buttons of assets/scenes/LevelSelection.scene.json,
one per level (written next to the gameplay scene when OUT is given). Layout (metres, +x east, +z north):

  house     x -62..-44, z -40..-26   front door (DoorOutside) at (-53, -26), opens north
  car park  x -46..-30, z -24..-16
  road      z -14..-8 along x, stars on it in the car level
  grounds   z -6..4 in front of the school, gate at x 28..34, cash machine at (44, 3)
  school    x 14..62, z 4..50: foyer + office + corridor 1 (z 14..18), staff room, classroom A,
            classroom B (z 18..32), link corridor (x 58..62), corridor 2 (z 32..36), hall,
            canteen (z 36..50). Every door opens north, so routes cross doors going north.
"""
import json
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "assets/scenes/Gameplay.scene.json"

GROUND, WALL, PLAYER = 8, 9, 10
SKY = "#a9d3f2"
WALL_H = 3.0
WALL_T = 0.3

# ----------------------------------------------------------------- helpers


def num(x):
    x = round(float(x), 3)
    return int(x) if x == int(x) else x


def r3(v):
    return [num(x) for x in v]


def obj(name, pos=None, rot=None, comps=None, children=None, tag=None, layer=None, active=None,
        scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None and any(abs(a) > 1e-6 for a in rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def prefab(name, prefab_name, pos=None, rot=None, **extra):
    o = {"prefab": prefab_name, "name": name}
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None and any(abs(a) > 1e-6 for a in rot):
        o["rotation"] = r3(rot)
    o.update({k: v for k, v in extra.items() if not (k == "active" and v is True)})
    return o


def mesh(size, color="#ffffff", shape=None, center=None, texture=None, tiling=None, unlit=False,
         shadows=True):
    m = {"type": "MeshRenderer"}
    if shape:
        m["shape"] = shape
    m["size"] = r3(size)
    if center is not None:
        m["center"] = r3(center)
    m["color"] = color
    if texture:
        m["texture"] = "sprite:" + texture
    if tiling:
        m["tiling"] = r3(tiling)[:2]
    if unlit:
        m["unlit"] = True
    if not shadows:
        m["castShadows"] = False
    return m


def model(path, center=None):
    """A shaped prop from assets/models (made by tools/gen_models.py), at its own size."""
    m = {"type": "MeshRenderer", "model": "model:" + path}
    if center is not None:
        m["center"] = r3(center)
    return m


def look(path, yaw=0, pos=None, rot=None):
    """A child that shows a model, turned by `yaw` (or `rot`) inside its parent."""
    return obj("Look", pos=pos, rot=rot if rot is not None else (0, yaw, 0), comps=[model(path)])


def shaped(name, center, size, path, yaw=0, layer=WALL):
    """A static prop: a box collider of `size` round `center`, looking like the model."""
    return obj(name, pos=center, layer=layer, comps=[boxcol(size)], children=[look(path, yaw)])


def boxcol(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": r3(size)}
    if center is not None:
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def solid(name, center, size, color, layer=WALL, texture=None, tiling=None, shape=None):
    """A static block with a matching collider and look, centred at `center`."""
    return obj(name, pos=center, layer=layer,
               comps=[boxcol(size), mesh(size, color, shape=shape, texture=texture, tiling=tiling)])


def deco(name, center, size, color, shape=None, texture=None, tiling=None, unlit=False, rot=None):
    """Looks only: no collider. Flat pieces on the floor throw no shadow."""
    return obj(name, pos=center, rot=rot,
               comps=[mesh(size, color, shape=shape, texture=texture, tiling=tiling, unlit=unlit,
                           shadows=shape != "plane")])


def floor(name, x0, x1, z0, z1, texture, tile=2.0, y=0.01):
    w, d = x1 - x0, z1 - z0
    return obj(name, pos=((x0 + x1) / 2, y, (z0 + z1) / 2),
               comps=[mesh((w, 1, d), "#ffffff", shape="plane", texture=texture,
                           tiling=(w / tile, d / tile), shadows=False)])


def segments(a, b, gaps):
    """The spans of [a, b] left between the gaps (each (lo, hi))."""
    out, cur = [], a
    for lo, hi in sorted(gaps):
        if lo > cur + 1e-6:
            out.append((cur, lo))
        cur = max(cur, hi)
    if b > cur + 1e-6:
        out.append((cur, b))
    return out


def wall_x(name, x0, x1, z, gaps=(), texture="world/wall_plaster.png", color="#f2ead8",
           height=WALL_H, headers=True):
    """A wall along x at z, with openings; openings under 2.6 m get a header above 2.4 m."""
    parts = []
    for i, (a, b) in enumerate(segments(x0, x1, list(gaps))):
        L = b - a
        parts.append(solid(f"{name}{i}", ((a + b) / 2, height / 2, z), (L, height, WALL_T), color,
                           texture=texture, tiling=(L / 2, height / 2)))
    if headers and height > 2.4:
        for j, (lo, hi) in enumerate(gaps):
            if hi - lo <= 2.6:
                h = height - 2.4
                parts.append(solid(f"{name}Header{j}", ((lo + hi) / 2, 2.4 + h / 2, z),
                                   (hi - lo, h, WALL_T), color, texture=texture))
    return parts


def wall_z(name, z0, z1, x, gaps=(), texture="world/wall_plaster.png", color="#f2ead8",
           height=WALL_H):
    parts = []
    for i, (a, b) in enumerate(segments(z0, z1, list(gaps))):
        L = b - a
        parts.append(solid(f"{name}{i}", (x, height / 2, (a + b) / 2), (WALL_T, height, L), color,
                           texture=texture, tiling=(L / 2, height / 2)))
    return parts


def door_gap(x, w=2.4):
    return (x - w / 2, x + w / 2)


def yaw_to(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


# ----------------------------------------------------------------- bodies

def body(slots, materials, hair="short", skirt=False, height=1.75, motions=None, extra=None):
    c = {"type": "SkinnedMeshRenderer", "height": height, "hairStyle": hair, "skirt": skirt,
         "slots": slots, "materials": materials}
    if motions:
        c["motions"] = motions
    if extra:
        c.update(extra)
    return c


def mat(color, texture=None):
    m = {"color": color}
    if texture:
        m["mainTexture"] = "sprite:" + texture
    return m


TEACHER_MOTIONS = [
    {"flag": "Walk", "motion": "walk"},
    {"flag": "Run", "motion": "run"},
    {"trigger": "isJumping", "motion": "jump", "duration": 0.9},
    {"trigger": "Picked", "motion": "pickUp", "duration": 0.8},
]

KID_COLORS = [("#f1c27d", "#2b1b10"), ("#e0ac69", "#111111"), ("#c68642", "#3b2314"),
              ("#ffdbac", "#b5651d"), ("#8d5524", "#0b0b0b"), ("#f1c27d", "#d4a017")]


def student(name, pos, yaw, k, seated=True):
    """A pupil in uniform (prefab SchoolStudent), seated or standing, with the k-th looks."""
    skin, hair = KID_COLORS[k % len(KID_COLORS)]
    girl = k % 2 == 0
    comps = [{"type": "SkinnedMeshRenderer", "hairStyle": "long" if girl else "short",
              "skirt": girl, "materials": [mat(skin), mat(hair), mat("#f5f5f5"),
                                           mat("#1f3a93"), mat("#111111")]}]
    if not seated:
        comps.insert(0, {"type": "AnimationController", "parameters": [
            {"name": "Sit", "type": "bool"}, {"name": "Stand", "type": "bool"},
            {"name": "Air", "type": "trigger"}, {"name": "Swing", "type": "trigger"},
            {"name": "Cycle", "type": "trigger"}]})
    o = prefab(name, "SchoolStudent", pos=pos, rot=(0, yaw, 0))
    o["components"] = comps
    return o


def adult(name, pos, yaw, skin, hair_color, top, bottom, hair="short", skirt=False, params=None,
          motions=None):
    comps = []
    if params is not None:
        comps.append({"type": "AnimationController", "controller": "adult", "parameters": params})
    comps.append(body({"skin": 0, "hair": 1, "top": 2, "bottom": 3, "shoes": 4},
                      [mat(skin), mat(hair_color), mat(top), mat(bottom), mat("#222222")],
                      hair=hair, skirt=skirt, height=1.75, motions=motions))
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=comps)


# ----------------------------------------------------------------- UI helpers

def rt(size=(100, 100), pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=None):
    c = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        c["pivot"] = list(pivot)
    return c


def stretch(margin=(0, 0)):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": list(margin)}


def image(sprite=None, color=None, raycast=None, **kw):
    c = {"type": "UIImage"}
    if sprite:
        c["sprite"] = "sprite:" + sprite
    if color:
        c["color"] = color
    if raycast is not None:
        c["raycastTarget"] = raycast
    c.update(kw)
    return c


def text(t, size=32, align="middleCenter", color="#ffffff", bold=False):
    c = {"type": "UIText", "text": t, "fontSize": size, "alignment": align, "color": color}
    if bold:
        c["bold"] = True
    return c


def binding(call, target="/UIManager", arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


# Ad views sit over the screen; controls and panels step out from under them.
KEEP_CLEAR = {"type": "UIKeepClear"}


def button(name, label, call=None, pos=(0, 0), size=(300, 96), sprite="ui/button_green.png",
           amin=(0.5, 0.5), arg=None, font=36, active=None, key=None, target="/UIManager"):
    comps = [rt(size, pos, amin), image(sprite), {"type": "UIButton"}, KEEP_CLEAR]
    if call:
        comps[2]["onClick"] = [binding(call, target, arg)]
    if key:
        comps.append({"type": "KeyboardShortcut", "key": key})
    children = []
    if label is not None:
        children.append(obj("Label", comps=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [-20, -10], "anchoredPosition": [0, 3]},
            text(label, font, bold=True)]))
    return obj(name, comps=comps, children=children or None, active=active)


def icon_button(name, sprite, call=None, pos=(0, 0), size=(110, 110), amin=(0.5, 0.5), arg=None,
                key=None, target="/UIManager"):
    comps = [rt(size, pos, amin), image(sprite), {"type": "UIButton"}, KEEP_CLEAR]
    if call:
        comps[2]["onClick"] = [binding(call, target, arg)]
    if key:
        comps.append({"type": "KeyboardShortcut", "key": key})
    return obj(name, comps=comps)


def label(name, t, pos=(0, 0), size=(600, 60), font=32, amin=(0.5, 0.5), color="#ffffff",
          align="middleCenter", bold=False):
    return obj(name, comps=[rt(size, pos, amin), text(t, font, align, color, bold)])


def pic(name, sprite, pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), active=None, color=None,
        **kw):
    return obj(name, comps=[rt(size, pos, amin), image(sprite, color=color, raycast=False, **kw)],
               active=active)


def panel(name, title, children, frame=(820, 540), active=False, dim="#0b1a2ecc", extra=()):
    kids = [obj("Frame", comps=[rt(frame, (0, -10)), image("ui/panel.png")])]
    if title:
        kids.append(obj("Title", comps=[rt((520, 96), (0, frame[1] / 2 - 8)),
                                        image("ui/panel_title.png", raycast=False)],
                        children=[obj("Label", comps=[stretch((-40, -20)),
                                                      text(title, 38, bold=True)])]))
    kids += children
    return obj(name, active=active, comps=[stretch(), image(color=dim),
                                           {"type": "UIKeepClear", "content": True}, *extra],
               children=kids)


# ----------------------------------------------------------------- the world

def world():
    w = []
    w.append(obj("Light", rot=(50, -30, 0), comps=[{"type": "DirectionalLight"}]))
    w.append(obj("Look", comps=[{"type": "RenderSettings", "fogColor": SKY, "fogStart": 60,
                                 "fogEnd": 140}]))
    w.append(obj("Ground", pos=(0, -0.5, 5), layer=GROUND, comps=[
        boxcol((160, 1, 120)), mesh((160, 1, 120), "#ffffff", texture="world/grass.png",
                                    tiling=(40, 30), shadows=False)]))
    # Road, pavements, car park, paths.
    w.append(obj("Road", pos=(0, 0.01, -11), rot=(0, 90, 0), comps=[
        mesh((6, 1, 150), "#ffffff", shape="plane", texture="world/road.png", tiling=(1, 25),
             shadows=False)]))
    w.append(floor("PavementNorth", -75, 75, -8, -6, "world/sidewalk.png", tile=2))
    w.append(floor("PavementSouth", -75, 75, -16, -14, "world/sidewalk.png", tile=2))
    w.append(floor("CarPark", -46, -30, -24, -16, "world/asphalt.png", tile=4))
    w.append(floor("HousePath", -54.2, -51.8, -26, -16, "world/sidewalk.png", tile=2))
    w.append(floor("SchoolGrounds", 12, 64, -6, 4, "world/asphalt.png", tile=4))
    for i, x in enumerate((-40, -34)):
        w.append(deco(f"ParkingLine{i}", (x, 0.02, -20), (0.12, 1, 5), "#f5f5f5", shape="plane",
                      unlit=True))
    w += house()
    w += school()
    # Street furniture: trees and lamps along the road.
    for i, x in enumerate(range(-66, 70, 12)):
        if -46 < x < -30 or 12 < x < 64:
            continue
        w.append(obj(f"Tree{i}", pos=(x, 0, -3.5), layer=WALL, comps=[
            boxcol((0.5, 2.4, 0.5), center=(0, 1.2, 0))], children=[
            look("tree_pine.glb" if i % 3 == 2 else "tree.glb", yaw=i * 47)]))
    for i, x in enumerate(range(-62, 70, 16)):
        w.append(obj(f"Lamp{i}", pos=(x, 0, -16.6), children=[
            deco("Pole", (0, 2, 0), (0.12, 4, 0.12), "#4a4a4a", shape="cylinder"),
            deco("Head", (0, 4.05, 0), (0.5, 0.2, 0.5), "#fff3b0", unlit=True)]))
    return obj("World", comps=[{"type": "NavMeshSurface", "agentRadius": 0.35,
                                "agentHeight": 1.8, "agentMaxClimb": 0.35, "cellSize": 0.25,
                                "cellHeight": 0.1, "layerMask": ["Ground", "Wall"],
                                "bakedFile": "navmesh/Gameplay.navmesh"}],
               children=w)


def house():
    h = []
    brick = "world/wall_brick.png"
    h.append(floor("HouseFloor", -62, -44, -40, -26, "world/floor_wood.png", tile=2))
    h += wall_x("HouseNorth", -62, -44, -26, [door_gap(-53)], texture=brick, color="#d9a38a")
    h += wall_x("HouseSouth", -62, -44, -40, texture=brick, color="#d9a38a")
    h += wall_z("HouseWest", -40, -26, -62, texture=brick, color="#d9a38a")
    h += wall_z("HouseEast", -40, -26, -44, texture=brick, color="#d9a38a")
    h += wall_x("HouseInner", -62, -44, -33, [(-55, -52)])
    # Bedroom (south).
    h.append(shaped("Bed", (-59.6, 0.3, -38.0), (2.0, 0.6, 2.6), "bed.glb"))
    h.append(obj("Pillow", pos=(-59.6, 0.68, -38.9), comps=[model("pillows.glb")]))
    h.append(shaped("DressCupboard", (-61.45, 1.0, -34.8), (0.8, 2.0, 1.8), "wardrobe.glb",
                    yaw=-90))
    h.append(shaped("BedroomDesk", (-46.0, 0.38, -39.4), (1.6, 0.76, 0.7), "bedroom_desk.glb",
                    yaw=180))
    h.append(deco("Rug", (-53.5, 0.02, -36.8), (3, 1, 2), "#d35f5f", shape="plane"))
    # Living room and kitchen (north).
    h.append(shaped("KitchenCounter", (-61.45, 0.45, -30.0), (0.8, 0.9, 3.0),
                    "kitchen_counter.glb", yaw=-90))
    h.append(shaped("HouseFridge", (-61.35, 0.9, -27.2), (0.8, 1.8, 0.8), "fridge.glb", yaw=-90))
    h.append(shaped("Sofa", (-47.6, 0.4, -31.2), (2.4, 0.8, 0.9), "sofa.glb", yaw=180))
    h.append(shaped("HallTable", (-45.0, 0.4, -27.0), (1.2, 0.8, 0.6), "hall_table.glb"))
    h.append(shaped("DiningTable", (-57.5, 0.38, -29.5), (1.6, 0.76, 1.0), "dining_table.glb"))
    h.append(prefab("FrontDoor", "WorldDoorOutside", pos=(-53, 0, -26)))
    return [obj("House", children=h)]


def school():
    s = []
    brick = "world/wall_brick.png"
    outer = dict(texture=brick, color="#c9826b")
    s.append(floor("SchoolFloor", 14, 62, 4, 50, "world/floor_tiles.png", tile=2))
    # Fence round the grounds with the gate.
    s += wall_x("Fence", 12, 64, -6, [(28, 34)], texture=brick, color="#b5654d", height=1.2)
    s += wall_z("FenceWest", -6, 4, 12, texture=brick, color="#b5654d", height=1.2)
    s += wall_z("FenceEast", -6, 4, 64, texture=brick, color="#b5654d", height=1.2)
    s += wall_x("FenceCornerW", 12, 14, 4, texture=brick, color="#b5654d", height=1.2)
    s += wall_x("FenceCornerE", 62, 64, 4, texture=brick, color="#b5654d", height=1.2)
    for i, x in enumerate((27.6, 34.4)):
        s.append(solid(f"GatePost{i}", (x, 1.1, -6), (0.8, 2.2, 0.8), "#8c3b2a"))
    s.append(deco("GateSign", (31, 2.6, -6), (7.6, 0.9, 0.2), "#1f4e79"))
    # Outer walls.
    s += wall_x("SchoolSouth", 14, 62, 4, [door_gap(31)], **outer)
    s += wall_x("SchoolNorth", 14, 62, 50, **outer)
    s += wall_z("SchoolWest", 4, 50, 14, **outer)
    s += wall_z("SchoolEast", 4, 50, 62, **outer)
    # Row 1: closed room, foyer, office, store.
    s += wall_z("FoyerWest", 4, 14, 24)
    s += wall_z("FoyerEast", 4, 14, 38, [(8, 11)])
    s += wall_z("StoreWest", 4, 14, 50)
    # Corridor 1 and the rooms north of it.
    s += wall_x("Corridor1South", 14, 62, 14, [(28, 34)])
    s += wall_x("Corridor1North", 14, 62, 18, [door_gap(20), door_gap(34), door_gap(50), (58, 62)])
    s += wall_z("StaffEast", 18, 32, 26)
    s += wall_z("ClassAEast", 18, 32, 42)
    s += wall_z("ClassBEast", 18, 32, 58)
    # Corridor 2 and the hall and canteen.
    s += wall_x("Corridor2South", 14, 58, 32)
    s += wall_x("Corridor2North", 14, 62, 36, [door_gap(30), (48, 52)])
    s += wall_z("HallEast", 36, 50, 38)
    # Doors: each kind once in the corridors, the front entrance a fast double door.
    s.append(prefab("EntranceDoor", "WorldDoor", pos=(31, 0, 4)))
    s.append(prefab("StaffRoomDoor", "WorldDoorinside", pos=(20, 0, 18)))
    s.append(prefab("ClassroomADoor", "WorldDoor1", pos=(34, 0, 18)))
    s.append(prefab("ClassroomBDoor", "WorldDoor", pos=(50, 0, 18)))
    s.append(prefab("HallDoor", "WorldDoorOutside", pos=(30, 0, 36)))
    # Cash machine on the front wall.
    s.append(shaped("CashMachine", (44, 0.95, 3.55), (1.1, 1.9, 0.6), "atm.glb"))
    # Foyer: reception desk, bench, plants.
    s.append(solid("ReceptionDesk", (35.2, 0.55, 9.6), (3.0, 1.1, 0.8), "#8b5a2b"))
    s.append(solid("FoyerBench", (24.7, 0.25, 8.0), (0.8, 0.5, 2.6), "#6f5a44"))
    for i, (x, z) in enumerate(((25, 4.8), (37.2, 4.8), (25, 13.2))):
        s.append(solid(f"Plant{i}", (x, 0.45, z), (0.6, 0.9, 0.6), "#3c8d3c", shape="cylinder"))
    # Head teacher's office.
    s.append(solid("OfficeDesk", (46.5, 0.4, 10.0), (2.2, 0.8, 1.0), "#6b4226"))
    s.append(solid("AwardShelf", (49.55, 1.0, 6.2), (0.6, 2.0, 2.0), "#8b5a2b"))
    s.append(solid("OfficeCabinet", (40, 0.9, 13.5), (1.6, 1.8, 0.6), "#9e9e9e"))
    # Staff room.
    # The fridge door swings to a heading of -90 (west), out of the fridge's front.
    s.append(shaped("StaffFridge", (25.45, 0.9, 20.0), (0.8, 1.8, 0.8), "fridge_body.glb", yaw=90))
    s.append(obj("StaffFridgeDoor", pos=(25.03, 0, 19.6), children=[
        obj("Panel", comps=[model("fridge_door.glb")])]))
    s.append(shaped("StaffTable", (20, 0.4, 25), (2.4, 0.8, 1.2), "staff_table.glb"))
    s.append(solid("Noticeboard", (17, 1.5, 31.8), (2.2, 1.2, 0.08), "#c49a6c"))
    s.append(shaped("Wardrobe", (25.45, 1.0, 29.6), (0.8, 2.0, 1.8), "wardrobe.glb", yaw=90))
    s.append(shaped("StaffSofa", (15.0, 0.4, 27.5), (0.9, 0.8, 2.4), "staff_sofa.glb", yaw=-90))
    # Classroom A (faces north) and B (faces south).
    s.append(solid("BlackboardA", (34, 1.5, 31.8), (5, 1.4, 0.08), "#203b2c"))
    s.append(solid("TeacherDeskA", (34, 0.4, 30.0), (1.8, 0.8, 0.8), "#6b4226"))
    s.append(solid("BlackboardB", (53, 1.5, 18.25), (5, 1.4, 0.08), "#203b2c"))
    s.append(solid("TeacherDeskB", (45, 0.4, 20.6), (2.0, 0.8, 1.0), "#6b4226"))
    s.append(deco("ReadingRug", (51, 0.02, 25.5), (7, 1, 5), "#e8b64c", shape="plane"))
    for row, z in enumerate((23.0, 27.0)):
        for col, x in enumerate((29.5, 34.0, 38.5)):
            k = row * 3 + col
            s.append(prefab(f"DeskA{k}", "SchoolDesk", pos=(x, 0, z)))
            s.append(prefab(f"ChairA{k}", "SchoolChair", pos=(x, 0, z - 0.55)))
            s.append(student(f"StudentA{k}", (x, 0, z - 0.55), 0, k))
        for col, x in enumerate((46.5, 51.0, 55.5)):
            k = row * 3 + col
            zb = z + 1.5
            s.append(prefab(f"DeskB{k}", "SchoolDesk", pos=(x, 0, zb)))
            s.append(prefab(f"ChairB{k}", "SchoolChair", pos=(x, 0, zb + 0.55), rot=(0, 180, 0)))
            s.append(student(f"StudentB{k}", (x, 0, zb + 0.55), 180, k + 3))
    # Hall: wall bars and a stage; canteen: counter, tables, burger stall.
    s.append(solid("Stage", (26, 0.25, 49.0), (10, 0.5, 1.8), "#8b5a2b"))
    for i in range(4):
        s.append(solid(f"WallBars{i}", (14.4, 1.3, 39 + i * 2.2), (0.3, 2.6, 1.6), "#c89a5e"))
    s.append(shaped("CanteenCounter", (50, 0.5, 49.0), (10, 1.0, 1.4), "canteen_counter.glb"))
    for i, x in enumerate((46, 50, 54)):
        s.append(obj(f"Tray{i}", pos=(x, 0.965, 48.75), comps=[model("lunch_tray.glb")]))
    for i, (x, z) in enumerate(((43, 41.5), (50, 41.5), (43, 45.0))):
        s.append(shaped(f"CanteenTable{i}", (x, 0.38, z), (3.0, 0.76, 1.2), "canteen_table.glb"))
    s.append(shaped("BurgerStall", (61.2, 0.6, 40.0), (1.2, 1.2, 3.0), "burger_stall.glb",
                    yaw=90))
    s.append(obj("BurgerSign", pos=(61.2, 2.0, 40.0), rot=(0, 90, 0),
                 comps=[model("burger_sign.glb")]))
    return [obj("School", children=s)]


# ----------------------------------------------------------------- the player

TEACHERS = [
    # name, slots, materials, hair, skirt
    ("Teacher0", {"skin": 0, "hair": 1, "top": 3, "bottom": 3, "shoes": 2},
     [mat("#e0b090"), mat("#7a3b1d"), mat("#5a2d0c"), mat("#ffffff", "dress/dress_stripes.png")],
     "bun", True),
    ("Teacher1", {"skin": 0, "hair": 2, "top": 1, "bottom": 3, "shoes": 4},
     [mat("#c99a6e"), mat("#ffffff", "dress/dress_plaid.png"), mat("#2d2d2d"), mat("#3b3b4f"),
      mat("#1a1a1a")], "short", False),
    ("Teacher2", {"skin": 0, "hair": 1, "top": 2, "bottom": 2, "shoes": 3},
     [mat("#f1c9a5"), mat("#e2c36b"), mat("#ffffff", "dress/dress_floral.png"), mat("#7d2f42")],
     "long", True),
    ("Teacher3", {"skin": 0, "hair": 2, "top": 1, "bottom": 3, "shoes": 4},
     [mat("#8d5524"), mat("#ffffff", "dress/dress_gingham.png"), mat("#101010"), mat("#4b5a3a"),
      mat("#2a1a0a")], "short", False),
    ("Teacher4", {"skin": 0, "hair": 1, "top": 2, "bottom": 2, "shoes": 3},
     [mat("#ffdbac"), mat("#1b1b1b"), mat("#ffffff", "dress/dress_polka.png"), mat("#202020")],
     "bun", True),
]


def player():
    params = [{"name": "Walk", "type": "bool"}, {"name": "Run", "type": "bool"},
              {"name": "isJumping", "type": "trigger"}, {"name": "Picked", "type": "trigger"},
              {"name": "Idle", "type": "trigger"}]
    kids = [obj("GroundCheck", pos=(0, 0.05, 0))]
    for name, slots, mats, hair, skirt in TEACHERS:
        kids.append(obj(name, active=False, comps=[
            body(slots, mats, hair=hair, skirt=skirt, motions=TEACHER_MOTIONS)]))
    # Where carried items go; they are drawn in the right hand of whichever look is shown.
    kids.append(obj("Hand", pos=(0.3, 1.0, 0.32), comps=[{"type": "BoneAttachment"}]))
    # The reach: what it touches is approached. Kept off the floor so standing still touches
    # nothing new.
    kids.append(obj("Reach", pos=(0, 1.0, 0), comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6}, {"type": "Detector"}]))
    # Solid shell round the capsule: the mover keeps a skin's width from everything, so this is
    # what bumps the walking student.
    kids.append(obj("Body", comps=[{"type": "CapsuleCollider", "center": [0, 0.9, 0],
                                    "radius": 0.4, "height": 1.8}]))
    kids.append({"prefab": "WorldCameraRig", "overrides": {"Camera": {"components": [
        {"type": "Camera", "backgroundColor": SKY}]}}})
    sparkles = [deco(f"Spark{i}", (math.cos(i * 1.2566) * 0.6, 0.3 + 0.35 * (i % 3),
                                   math.sin(i * 1.2566) * 0.6), (0.12, 0.12, 0.12), "#ffe27a",
                     shape="sphere", unlit=True) for i in range(5)]
    kids.append(obj("Sparkles", active=False, children=sparkles))
    return obj("Player", tag="Player", layer=PLAYER, active=False, comps=[
        {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8,
         "stepOffset": 0.3},
        {"type": "AnimationController", "controller": "teacher", "parameters": params},
        {"type": "TPPController", "controller": "./#CharacterController",
         "animator": "./#AnimationController", "cam": "./CameraRig/Camera",
         "groundCheck": "./GroundCheck", "groundDistance": 0.25, "groundMask": ["Ground"],
         "jumpHeight": 1.0, "speed": 1.5}], children=kids)


# ----------------------------------------------------------------- gameplay UI

DRESSES = ["dress/dress_floral.png", "dress/dress_gingham.png", "dress/dress_plaid.png",
           "dress/dress_polka.png", "dress/dress_stripes.png", "dress/dress_zigzag.png"]

KEYPAD = [("1", (-130, 150)), ("2", (0, 150)), ("3", (130, 150)),
          ("4", (-130, 40)), ("5", (0, 40)), ("6", (130, 40)),
          ("7", (-130, -70)), ("8", (0, -70)), ("9", (130, -70)),
          ("0", (0, -180))]
KEY_AT = dict(KEYPAD)


def controller_panel():
    return obj("ControllerPanel", active=False, comps=[stretch()], children=[
        obj("LookArea", comps=[
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]},
            image(color="#ffffff00"), {"type": "TouchLookArea", "sensitivity": 0.15}]),
        obj("Joystick", comps=[
            rt((240, 240), (170, 170), (0, 0)), image("ui/joystick_base.png"),
            {"type": "VirtualJoystick", "knob": "./Knob#RectTransform"}, KEEP_CLEAR], children=[
            obj("Knob", comps=[rt((110, 110)), image("ui/joystick_knob.png", raycast=False)])]),
        obj("RunButton", comps=[
            rt((130, 130), (-300, 150), (1, 0)), image("ui/btn_run.png"),
            {"type": "UIButton",
             "onPointerDown": [binding("TPPController.OnPointerDown_Run", "/Player")],
             "onPointerUp": [binding("TPPController.OnPointerUp_Run", "/Player")]},
            {"type": "KeyboardShortcut", "key": "Shift", "hold": True}, KEEP_CLEAR]),
        obj("JumpButton", comps=[
            rt((130, 130), (-140, 260), (1, 0)), image("ui/btn_jump.png"), {"type": "UIButton"},
            {"type": "VirtualKey", "key": "Space"}, KEEP_CLEAR]),
    ])


def quiz_panel():
    answers = []
    for k in range(4):
        b = {"type": "UIButton"}
        if k != 1:  # slot 1 is always right; its click is added by the quiz checkpoint
            b["onClick"] = [binding("UIManager.ButtonredWrong", arg=k)]
        answers.append(obj(f"Answer{k}", comps=[
            rt((170, 120), (-285 + k * 190, -30)), image("ui/button_white.png"), b], children=[
            obj("Label", comps=[stretch((-10, -10)), text("?", 48, color="#1d2b3a", bold=True)])]))
    return panel("QuizPanel", "Quiz", [
        label("Question", "?", (0, 120), (700, 90), 64, bold=True, color="#1d2b3a"),
        *answers,
        button("Ok", "OK", None, (0, -180), (240, 90), active=False, key="Enter"),
    ])


def atm_panel():
    keys = []
    for d, (x, y) in KEYPAD:
        keys.append(button(f"Key{d}", d, "UIManager.EnterCode", (x - 120, y - 40), (110, 96),
                           "ui/button_blue.png", arg=int(d), font=44, key=d))
    keys.append(button("KeyClear", "C", "UIManager.Clear", (-250, -220), (110, 96),
                       "ui/button_red.png", font=44, key="Backspace"))
    keys.append(button("KeyOk", "OK", "UIManager.submit", (10, -220), (110, 96),
                       "ui/button_green.png", font=36, key="Enter"))
    hints = []
    for k, d in enumerate("4826"):
        x, y = KEY_AT[d]
        hints.append(pic(f"Hint{k}", "ui/hand_pointer.png", (x - 120 + 40, y - 40 - 45), (70, 70),
                         active=(k == 0)))
    return panel("ATMPassword", "Bellwood Bank", [
        obj("Screen", comps=[rt((420, 80), (-120, 205)), image(color="#0f2d1f")], children=[
            obj("Code", comps=[stretch((-20, 0)), text("", 40, color="#7dff9b", bold=True)])]),
        *keys,
        icon_button("FingerprintButton", "ui/fingerprint.png", "UIManager.FingerPrint",
                    (250, 40), (150, 150)),
        label("FingerprintLabel", "Touch", (250, -60), (200, 40), 28, color="#1d2b3a"),
        pic("FingerprintScanned", "ui/tick.png", (250, 40), (110, 110), active=False),
        *hints,
    ], frame=(860, 600))


def ui_canvas():
    dress_buttons = []
    for k, tex in enumerate(DRESSES):
        x = -250 + (k % 3) * 250
        y = 70 - (k // 3) * 200
        dress_buttons.append(obj(f"Dress{k}", comps=[
            rt((180, 180), (x, y)), image(tex), {"type": "UIButton", "onClick": [
                binding("UIManager.DressSelectionPlayer", arg=k)]},
            {"type": "KeyboardShortcut", "key": str(k + 1)}]))
    children = [
        obj("Hud", comps=[stretch()], children=[
            icon_button("PauseButton", "ui/btn_pause.png", "UIManager.Pause_btn", (70, -70),
                        (100, 100), amin=(0, 1), key="Escape")]),
        controller_panel(),
        obj("InteractBtn", active=False, comps=[
            rt((150, 150), (-300, 330), (1, 0)), image("ui/icon_bag.png"), {"type": "UIButton"},
            {"type": "KeyboardShortcut", "key": "E"}, KEEP_CLEAR]),
        panel("ObjectivePanel", "Objective", [
            obj("Text", comps=[rt((700, 260), (0, 40)),
                               text("", 36, color="#1d2b3a", bold=True)]),
            button("Go", "GO!", "UIManager.ControlsActive", (0, -190), (280, 96), key="Enter"),
        ]),
        panel("DressSelection", "Choose a dress", dress_buttons, frame=(860, 560)),
        quiz_panel(),
        panel("WelcomATM", "Bellwood Bank", [
            pic("Logo", "ui/icon_atm.png", (0, 60), (200, 200)),
            label("Welcome", "Welcome! Please wait...", (0, -130), (700, 60), 40,
                  color="#1d2b3a", bold=True)]),
        atm_panel(),
        panel("NotesPanel", "Timetable", [
            obj("Page", comps=[rt((520, 420), (0, -20)),
                               image("ui/notes_page.png", raycast=False, imageType="filled",
                                     fillMethod="vertical", fillOrigin=1, fillAmount=0)])]),
        panel("CanteenPanel", "Lunch time", [
            pic("Burger", "ui/icon_burger.png", (0, 40), (220, 220)),
            label("Serving", "Serving lunch to the students...", (0, -150), (700, 60), 36,
                  color="#1d2b3a", bold=True)]),
        panel("PausePanel", "Paused", [
            button("Resume", "RESUME", "UIManager.Resume_btn", (0, 90), key="Escape"),
            button("Restart", "RESTART", "UIManager.Restart_btn", (0, -20),
                   sprite="ui/button_orange.png"),
            button("Home", "HOME", "UIManager.Home_btn", (0, -130), sprite="ui/button_blue.png"),
        ]),
        panel("CompletePanel", "Level Complete!", [
            obj("Stars", comps=[rt((420, 120), (0, 150)), {"type": "StarsSounds"}], children=[
                pic(f"Star{k}", "ui/star.png", (-140 + k * 140, 0), (110, 110))
                for k in range(3)]),
            label("RewardLabel", "Reward", (-140, 50), (260, 60), 34, color="#1d2b3a", bold=True),
            obj("Reward", comps=[rt((260, 60), (140, 50)),
                                 text("0", 40, color="#c47f00", bold=True)]),
            label("CoinsLabel", "Coins", (-140, -20), (260, 60), 34, color="#1d2b3a", bold=True),
            obj("Coins", comps=[rt((260, 60), (140, -20)),
                                text("0", 40, color="#c47f00", bold=True)]),
            button("Home", "HOME", "UIManager.Home_btn", (-220, -170), (180, 90),
                   sprite="ui/button_blue.png", font=32),
            button("Restart", "AGAIN", "UIManager.Restart_btn", (0, -170), (180, 90),
                   sprite="ui/button_orange.png", font=32),
            button("Next", "NEXT", "UIManager.Next_btn", (220, -170), (180, 90), key="Enter",
                   font=32),
        # The last level has no Next: the other two close up in the middle.
        ], extra=[{"type": "UIRow", "spacing": 40, "items": [
            "/Canvas/CompletePanel/Home", "/Canvas/CompletePanel/Restart",
            "/Canvas/CompletePanel/Next"]}]),
    ]
    return obj("Canvas", layer=5, comps=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "screenMatchMode": "Expand"}],
        children=children)


def cars_canvas():
    return obj("CarsCanvas", layer=5, active=False, comps=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "screenMatchMode": "Expand",
         "sortingOrder": 1}], children=[
        obj("CarControllerPanel", active=False, comps=[stretch()], children=[
            obj("Steering", comps=[
                rt((260, 260), (180, 180), (0, 0)), image("ui/joystick_base.png"),
                {"type": "VirtualJoystick", "knob": "./Knob#RectTransform"}, KEEP_CLEAR],
                children=[obj("Knob", comps=[rt((120, 120)),
                                             image("ui/joystick_knob.png", raycast=False)])]),
            pic("GasHint", "ui/btn_gas.png", (180, 360), (90, 90), amin=(0, 0)),
            obj("Brake", comps=[
                rt((150, 150), (-160, 160), (1, 0)), image("ui/btn_brake.png"),
                {"type": "UIButton"}, {"type": "VirtualKey", "key": "Space"}, KEEP_CLEAR]),
        ])])


def ui_manager():
    cv = "/Canvas"
    q = cv + "/QuizPanel"
    atm = cv + "/ATMPassword"
    return obj("UIManager", comps=[{
        "type": "UIManager",
        "Playeranim": "/Player#AnimationController",
        "PausePanel": cv + "/PausePanel",
        "CarsCanvas": "/CarsCanvas",
        "CompletePanel": cv + "/CompletePanel",
        "ControllerPanel": cv + "/ControllerPanel",
        "CarControllerPanel": "/CarsCanvas/CarControllerPanel",
        "QuizPanel": q,
        "WelcomATM": cv + "/WelcomATM",
        "ATMPassword": atm,
        "NotesPanel": cv + "/NotesPanel",
        "CanteenPanel": cv + "/CanteenPanel",
        "ObjectivePanel": cv + "/ObjectivePanel",
        "DressSelection": cv + "/DressSelection",
        "ObjectiveText": cv + "/ObjectivePanel/Text#UIText",
        "TotleScore": cv + "/CompletePanel/Coins#UIText",
        "LevelScore": cv + "/CompletePanel/Reward#UIText",
        "InteractBtn": cv + "/InteractBtn",
        "render": [f"/Player/Teacher{k}#SkinnedMeshRenderer" for k in range(5)],
        "particals": "/Player/Sparkles",
        "Dresses": ["sprite:" + d for d in DRESSES],
        "Next": cv + "/CompletePanel/Next",
        "ButtonsTexts": [f"{q}/Answer{k}/Label#UIText" for k in range(4)],
        "ButtonRed": [f"{q}/Answer{k}" for k in range(4)],
        "QuizText": q + "/Question#UIText",
        "NotesImg": cv + "/NotesPanel/Page#UIImage",
        "ATMCode": atm + "/Screen/Code#UIText",
        "Handgesture": [f"{atm}/Hint{k}#UIImage" for k in range(4)],
        "Fingerprnt": atm + "/FingerprintScanned#UIImage",
    }])


# ----------------------------------------------------------------- level building blocks

class Level:
    def __init__(self, index, script, objective, spawn, spawn_yaw, reward):
        self.index = index
        self.script = script
        self.script_fields = {}
        self.objective = objective
        self.spawn = spawn
        self.spawn_yaw = spawn_yaw
        self.reward = reward
        self.root = f"/Levels/Level{index}"
        self.tasks = []      # task objects under Tasks
        self.trails = []     # trail groups under Trails
        self.content = []    # other children of the level root
        self.canvas = []     # children of the level's own canvas
        self.opening = []    # paths of the opening trail
        self.finish = None   # path of the finish point
        self.cutscene = None

    def path(self, rel):
        return f"{self.root}/{rel}"

    def trail(self, name, points, spacing=1.6, start_gap=0.8, end_gap=0.9, tag=None):
        """Footprints along a polyline, one every `spacing` metres; returns their paths."""
        pts = []
        for a, b in zip(points, points[1:]):
            pts.append((a, b))
        out, objs = [], []
        total = sum(math.dist((a[0], a[2]), (b[0], b[2])) for a, b in pts)
        d = start_gap
        k = 0
        while d <= total - end_gap + 1e-6:
            acc = 0.0
            for a, b in pts:
                seg = math.dist((a[0], a[2]), (b[0], b[2]))
                if d <= acc + seg:
                    t = (d - acc) / seg
                    p = (a[0] + (b[0] - a[0]) * t, 0, a[2] + (b[2] - a[2]) * t)
                    yaw = yaw_to(a, b)
                    side = 0.12 if k % 2 == 0 else -0.12
                    rad = math.radians(yaw)
                    p = (p[0] + math.cos(rad) * side, 0, p[2] - math.sin(rad) * side)
                    fp = prefab(f"F{k}", "LevelFootprint", pos=p, rot=(0, yaw, 0))
                    objs.append(fp)
                    out.append(self.path(f"Trails/{name}/F{k}"))
                    break
                acc += seg
            d += spacing
            k += 1
        self.trails.append(obj(name, children=objs))
        return out

    def marker(self, name, pos, active=True):
        self.tasks.append(prefab(name, "LevelMarker", pos=pos, active=active))
        return self.path(f"Tasks/{name}")

    def finish_point(self, pos, active=True, size=None, name="Finish", rot=None):
        f = prefab(name, "LevelFinish", pos=pos, active=active, rot=rot)
        if size:
            f["components"] = [boxcol(size, center=(0, size[1] / 2, 0), trigger=True)]
        self.content.append(f)
        self.finish = self.path(name)
        return self.finish

    def task(self, name, pos, comp, size=(1.4, 2.0, 1.4), children=None, active=True,
             marker=False, parent=None, parent_path=None):
        """A trigger with its task; with `marker` the place's marker rides on it."""
        kids = list(children or [])
        if marker:
            kids.append(prefab("Marker", "LevelMarker"))
        o = obj(name, pos=pos, active=None if active else False,
                comps=[boxcol(size, center=(0, size[1] / 2, 0), trigger=True), comp],
                children=kids or None)
        (parent if parent is not None else self.tasks).append(o)
        return (parent_path or self.path("Tasks")) + "/" + name

    def speech(self, name, speaker, lines, speed=0.04, pause=1.2, portrait=None):
        """A speech panel on the level's canvas that types its lines and closes itself."""
        p = f"{self.root}/Canvas/{name}"
        portrait = portrait or PORTRAITS.get(speaker, "ui/speech_bubble.png")
        self.canvas.append(obj(name, active=False, comps=[
            rt((900, 170), (0, -40), (0.5, 1), pivot=(0.5, 1)), image("ui/panel_dark.png"),
            KEEP_CLEAR,
            {"type": "Dialoges", "CharImages": [f"{p}/Portrait"] * len(lines),
             "DiaString": lines, "textdata": f"{p}/Line#UIText", "Speed": speed,
             "TimeForEachDialoge": pause}], children=[
            # The speaker's face on the left; name and words beside it, clear of it.
            pic("Portrait", portrait, (85, 0), (120, 120), amin=(0, 0.5), active=False),
            label("Speaker", speaker, (330, 52), (320, 40), 26, amin=(0, 0.5), color="#ffe27a",
                  align="middleLeft", bold=True),
            obj("Line", comps=[rt((700, 96), (520, -20), (0, 0.5)),
                               text("", 30, "upperLeft", "#ffffff")])]))
        return p

    def indicator(self, marker_name, pos, yaw, target, player="/Player"):
        """A target marker with an on-screen icon and the distance to it."""
        c = f"{self.root}/Canvas/Target"
        self.canvas.append(obj("Target", comps=[rt((90, 90), (0, 0), (0, 0)),
                                                image("ui/target_indicator.png", raycast=False),
                                                KEEP_CLEAR],
                               children=[obj("Distance", comps=[
                                   rt((160, 40), (0, -62)), text("", 28, bold=True,
                                                                 color="#ffe27a")])]))
        # The pin keeps off the car, or the teacher, on screen.
        clear = {"type": "TargetPinClearance", "Icon": c, "Avoid": player}
        if player == "/Player":
            clear.update({"center": [0, 0.9, 0], "halfExtents": [0.35, 0.9, 0.35]})
        self.content.append(obj(marker_name, pos=pos, rot=(0, yaw, 0), comps=[
            {"type": "TargetDistance", "Player": player, "TargetObject": target,
             "Icon": c, "Distance": c + "/Distance#UIText"}, clear]))

    def build(self):
        kids = [obj("Spawn", pos=self.spawn, rot=(0, self.spawn_yaw, 0))]
        kids.append(obj("Tasks", active=False, children=self.tasks))
        kids.append(obj("Trails", children=self.trails))
        kids += self.content
        if self.canvas:
            # Under the gameplay canvas: the pin and the speech never cover a modal panel.
            kids.append(obj("Canvas", layer=5, comps=[
                {"type": "Canvas", "referenceResolution": [1280, 720],
                 "matchWidthOrHeight": 0.5, "screenMatchMode": "Expand",
                 "sortingOrder": -1}], children=self.canvas))
        comp = {"type": self.script}
        comp.update(self.script_fields)
        return obj(f"Level{self.index}", active=False, comps=[comp], children=kids)

    def record(self):
        return {"LevelHandler": self.root, "SpawnPoint": self.path("Spawn"),
                "Cutcame": self.cutscene, "ObjectiveText": self.objective,
                "Footprints": self.opening, "FinishPoint": self.finish, "Reward": self.reward,
                "Tasks": self.path("Tasks")}


HAND = "/Player/Hand"

# Who speaks in the dialogue boxes, by the name the box shows.
PORTRAITS = {"Cook": "ui/portrait_cook.png", "Student": "ui/portrait_student.png",
             "Duty teacher": "ui/portrait_duty_teacher.png",
             "Students": "ui/portrait_students.png",
             "Head teacher": "ui/portrait_head_teacher.png"}


def carried(name, pos, size, color, shape=None):
    """An item the teacher will carry; its look sits on its own origin."""
    return obj(name, pos=pos, comps=[mesh(size, color, shape=shape)])


def carried_model(name, pos, path, yaw=0, rot=None):
    """A shaped item the teacher will carry: its origin is where the hand holds it."""
    if rot is None:
        return obj(name, pos=pos, rot=(0, yaw, 0), comps=[model(path)])
    return obj(name, pos=pos, rot=(0, yaw, 0), children=[look(path, rot=rot)])


def highlight(size=1.0):
    return deco("Highlight", (0, 0.04, 0), (size, 0.04, size), "#fff7a0aa", shape="cylinder",
                unlit=True)


def cutscene(name, duration, keys, subtitles=None, extra=None):
    """A timeline that flies its camera through `keys` (time, position, rotation)."""
    kids = [obj("Camera", tag="MainCamera", pos=keys[0][1], rot=keys[0][2],
                comps=[{"type": "Camera", "backgroundColor": SKY}])]
    if subtitles:
        kids.append(subtitles)
    if extra:
        kids += extra
    return obj(name, comps=[{"type": "TimelinePlayer", "duration": duration,
                             "target": "./Camera", "keyframes": [
                                 {"time": t, "position": r3(p), "rotation": r3(r)}
                                 for t, p, r in keys]}], children=kids)


def subtitles(root, lines, speed=0.05, pause=0.8):
    p = f"{root}/Subtitles/Panel"
    return obj("Subtitles", layer=5, comps=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "screenMatchMode": "Expand",
         "sortingOrder": 3}], children=[obj("Panel", comps=[
            rt((1000, 120), (0, 60), (0.5, 0), pivot=(0.5, 0)), image(color="#000000aa"),
            KEEP_CLEAR,
            {"type": "Dialoges", "CharImages": [f"{p}/Clock"] * len(lines), "DiaString": lines,
             "textdata": f"{p}/Line#UIText", "Speed": speed, "TimeForEachDialoge": pause}],
            children=[pic("Clock", "ui/star.png", (60, 0), (70, 70), amin=(0, 0.5),
                          active=False),
                      obj("Line", comps=[rt((860, 100), (520, 0), (0, 0.5)),
                                         text("", 40, "middleLeft", "#ffffff", bold=True)])])])


# ----------------------------------------------------------------- the fifteen levels

def levels():
    L = []
    reward = lambda i: 100 + 50 * i  # noqa: E731

    # 0 ---- morning at home: cut-scene with a typed intro, bag, out of the front door.
    lv = Level(0, "Level1", "Good morning! Pick up your school bag and leave the house by the "
               "front door.", (-51, 0, -38.6), 0, reward(0))
    bag_pos = (-57.2, 0, -36.2)
    lv.opening = lv.trail("Opening", [lv.spawn, bag_pos], spacing=1.3, start_gap=0.9)
    m = lv.marker("BagPlace", bag_pos)
    fin = lv.finish_point((-53, 0, -23.6), active=False)
    steps = lv.trail("ToDoor", [bag_pos, (-53.5, 0, -33.0), (-53, 0, -28.0), (-53, 0, -23.6)],
                     spacing=1.5)
    lv.content.append(carried_model("SchoolBag", (-57.9, 0.43, -35.8), "school_bag.glb", yaw=20))
    lv.task("Bag", bag_pos, {"type": "Bag", "Bagsprite": "sprite:ui/icon_bag.png",
                             "checkpoints": [m, fin], "Footsteps": steps,
                             "BagObj": lv.path("SchoolBag"), "hand": HAND},
            children=[highlight()])
    lv.cutscene = lv.path("Cutscene")
    lv.content.append(cutscene("Cutscene", 5.0, [
        (0.0, (-40, 11, -52), (30, -35, 0)),
        (2.5, (-47, 9, -48), (33, -18, 0)),
        (5.0, (-53, 7, -46), (36, 0, 0))],
        subtitles=subtitles(lv.path("Cutscene"), ["Monday, 7:30 in the morning.",
                                                  "Time to get ready for school!"])))
    L.append(lv)

    # 1 ---- the car keys, then the car park.
    lv = Level(1, "Level3", "Find your car keys in the living room, then go out to the car park.",
               (-54, 0, -37.5), 0, reward(1))
    keys_pos = (-45.6, 0, -28.3)
    lv.opening = lv.trail("Opening", [lv.spawn, (-53.5, 0, -33.0), (-49, 0, -29.5), keys_pos],
                          spacing=1.5)
    m = lv.marker("KeysPlace", keys_pos)
    fin = lv.finish_point((-38, 0, -20), active=False)
    steps = lv.trail("ToCarPark", [keys_pos, (-52.5, 0, -27.8), (-53, 0, -24.5), (-46, 0, -21),
                                   (-38, 0, -20)], spacing=1.8)
    lv.content.append(carried_model("CarKeys", (-45.0, 0.815, -27.0), "keys.glb", yaw=30,
                                    rot=(90, 0, 0)))
    lv.task("Keys", keys_pos, {"type": "Keys", "Key": "sprite:ui/icon_keys.png",
                               "checkpoints": [m, fin], "Footsteps": steps,
                               "KeysObj": lv.path("CarKeys"), "hand": HAND},
            children=[highlight()])
    lv.content.append(obj("ParkedCar", pos=(-42.5, 0, -20), children=[
        obj("Body", pos=(0, 0.35, 0), comps=[model("car_body.glb")], children=[
            obj(f"Wheel{k}", pos=(x, -0.01, z), comps=[model("wheel.glb")])
            for k, (x, z) in enumerate(((-0.85, 1.35), (0.85, 1.35), (-0.85, -1.35),
                                        (0.85, -1.35)))])]))
    L.append(lv)

    # 2 ---- the car: along the road past the stars to the school gate.
    lv = Level(2, "Level4", "Drive to school along the road. Collect the stars on the way and "
               "stop at the school gate.", (-38, 0, -22), 0, reward(2))
    car = lv.path("Car")
    stars = []
    for k in range(9):
        x = -28 + 6.5 * k
        stars.append({"prefab": "WorldStar", "name": f"Star{k}", "tag": "Trail", "active": False,
                      "position": [x, 0.6, -11]})
    lv.trails.append(obj("Stars", children=stars))
    lv.opening = [lv.path(f"Trails/Stars/Star{k}") for k in range(9)]
    lv.finish_point((31, 0, -11), size=(4, 2.5, 8), name="SchoolGate")
    lv.indicator("GateTarget", (31, 1.5, -11), 90, lv.path("SchoolGate"), player=car)
    lv.content.append({"prefab": "WorldCar", "name": "Car", "active": False,
                       "position": [-36, 0.75, -11], "rotation": [0, 90, 0],
                       "children": [obj("Reach", tag="Car", pos=(0, 0.6, 0), comps=[
                           boxcol((2.2, 1.6, 4.8), trigger=True), {"type": "Detector"}])]})
    lv.content.append({"prefab": "WorldCarCamera", "name": "CarCamera", "active": False,
                       "position": [-43, 3.75, -11], "components": [
                           {"type": "Camera", "backgroundColor": SKY},
                           {"type": "CarCamera", "Car": car, "Target": car + "/ChasePoint"}]})
    lv.script_fields = {"Camera": lv.path("CarCamera"), "Car": [car]}
    L.append(lv)

    # 3 ---- staff badge at reception, then the staff room.
    lv = Level(3, "Level5", "Collect your staff badge at the reception desk, then go to the staff "
               "room.", (31, 0, -4), 0, reward(3))
    badge_pos = (34.8, 0, 8.2)
    lv.opening = lv.trail("Opening", [lv.spawn, (31, 0, 1.5), (31, 0, 6), badge_pos],
                          spacing=1.6)
    m = lv.marker("ReceptionPlace", badge_pos)
    fin = lv.finish_point((20, 0, 22), active=False)
    steps = lv.trail("ToStaffRoom", [badge_pos, (31, 0, 12.5), (26, 0, 16), (20, 0, 16.8),
                                     (20, 0, 22)], spacing=1.6)
    lv.content.append(carried_model("StaffBadge", (35.5, 1.106, 9.6), "badge.glb", yaw=10,
                                    rot=(90, 0, 0)))
    lv.task("Badge", badge_pos, {"type": "Badge", "checkpoints": [m, fin], "Footsteps": steps,
                                 "Bange1": "sprite:ui/icon_badge.png",
                                 "BangeObject": lv.path("StaffBadge"), "hand": HAND})
    L.append(lv)

    # 4 ---- timetable, dress, classroom A.
    lv = Level(4, "Level2", "Read the timetable on the staff-room board, choose a dress at the "
               "wardrobe, then go to Classroom A.", (20, 0, 20.5), 0, reward(4))
    notes_pos = (17.2, 0, 30.2)
    ward_pos = (24.3, 0, 29.6)
    lv.opening = lv.trail("Opening", [lv.spawn, (18.5, 0, 25.5), notes_pos], spacing=1.6)
    nm = lv.marker("NotesPlace", notes_pos)
    wm = lv.marker("WardrobePlace", ward_pos)
    fin = lv.finish_point((34, 0, 20.6), active=False)
    notes_steps = lv.trail("ToWardrobe", [notes_pos, ward_pos], spacing=1.4)
    dress_steps = lv.trail("ToClassroom", [ward_pos, (22, 0, 22), (20.2, 0, 17.4), (27, 0, 17.3),
                                           (33.8, 0, 17.3), (34, 0, 20.6)], spacing=1.6)
    lv.content.append(carried_model("Timetable", (17.2, 1.5, 31.74), "timetable.glb"))
    lv.task("Notes", notes_pos, {"type": "Notes", "Notess": "sprite:ui/icon_notes.png",
                                 "Notesdaata": lv.path("Timetable"), "checkpoints": nm,
                                 "Footsteps": notes_steps, "hand": HAND})
    lv.task("Cubourd", ward_pos, {"type": "Cubourd", "Dress": "sprite:ui/icon_dress.png",
                                  "checkpoints": wm, "Footsteps": dress_steps})
    L.append(lv)

    # 5 ---- bag in the foyer, classroom B, bag on the desk.
    lv = Level(5, "Level6", "Pick up your bag from the foyer bench, walk to Classroom B and put it "
               "on your desk.", (31, 0, 5.6), 0, reward(5))
    bag_pos = (26.3, 0, 8.0)
    lv.opening = lv.trail("Opening", [lv.spawn, bag_pos], spacing=1.4)
    m = lv.marker("BagPlace", bag_pos)
    desk_pos = (46.7, 0, 20.7)
    places = lv.path("ClassroomPlaces")
    steps = lv.trail("ToClassroom", [bag_pos, (31, 0, 12.5), (40, 0, 16.2), (49.9, 0, 16.6),
                                     (50, 0, 20.2)], spacing=1.7)
    lv.content.append(carried_model("TeacherBag", (24.7, 0.93, 8.0), "teacher_bag.glb", yaw=90))
    lv.content.append(obj("DeskSpot", pos=(45.6, 1.23, 20.6)))
    lv.task("Bag", bag_pos, {"type": "Bag", "Bagsprite": "sprite:ui/icon_bag.png",
                             "checkpoints": [m, places], "Footsteps": steps,
                             "BagObj": lv.path("TeacherBag"), "hand": HAND},
            children=[highlight()], active=False)
    lv.script_fields = {"Bag": lv.path("Tasks/Bag")}
    # What the bag's trail leads to: the classroom door (finish) and the desk.
    fin_obj = prefab("Finish", "LevelFinish", pos=(50, 0, 20.3))
    desk = obj("Desk", pos=desk_pos, comps=[
        boxcol((1.2, 2, 1.4), center=(0, 1, 0), trigger=True),
        {"type": "bagondesk", "Bag": "sprite:ui/icon_bag.png", "KeysObj": lv.path("TeacherBag"),
         "hand": lv.path("DeskSpot")}], children=[prefab("Marker", "LevelMarker")])
    lv.content.append(obj("ClassroomPlaces", active=False, children=[fin_obj, desk]))
    lv.finish = lv.path("ClassroomPlaces/Finish")
    L.append(lv)

    # 6 ---- notes on the staff-room table, then a sandwich from the fridge.
    lv = Level(6, "Level7", "Read the notes on the staff-room table, then take a sandwich from the "
               "fridge.", (18.5, 0, 20.2), 0, reward(6))
    notes_pos = (20, 0, 26.3)
    fridge_pos = (24.1, 0, 20.0)
    lv.opening = lv.trail("Opening", [lv.spawn, (18.2, 0, 23.5), notes_pos], spacing=1.5)
    nm = lv.marker("NotesPlace", notes_pos)
    steps = lv.trail("ToFridge", [notes_pos, (22.5, 0, 25.8), (23.5, 0, 22.5), fridge_pos],
                     spacing=1.4)
    lv.content.append(carried_model("LessonNotes", (20.3, 0.812, 25.0), "notes.glb", yaw=80))
    lv.content.append(carried("Sandwich", (25.3, 1.0, 20.0), (0.25, 0.1, 0.18), "#e6c17a"))
    lv.task("Notes", notes_pos, {"type": "Notes", "Notess": "sprite:ui/icon_notes.png",
                                 "Notesdaata": lv.path("LessonNotes"), "checkpoints": nm,
                                 "Footsteps": steps, "hand": HAND})
    lv.task("Fridge", fridge_pos, {"type": "Fridge", "Frig": "sprite:ui/icon_fridge.png",
                                   "frigeDoor": "/World/School/StaffFridgeDoor",
                                   "Sandwich": lv.path("Sandwich"), "hand": HAND},
            marker=True)
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")  # both tasks count; no finish
    L.append(lv)

    # 7 ---- canteen duty, the angry student, a burger.
    lv = Level(7, "Level8", "Canteen duty! Serve lunch at the counter, then get yourself a burger "
               "from the stall.", (50, 0, 34), 0, reward(7))
    counter = (50, 0, 47.2)
    lv.opening = lv.trail("Opening", [lv.spawn, (50, 0, 38), counter], spacing=1.6)
    fin = lv.finish_point((46.6, 0, 46.8), active=False)
    spot = (55.5, 0, 44.6)
    spot_marker = lv.marker("AngryPlace", spot)
    burger_pos = (59.6, 0, 40.0)
    burger_place = lv.path("Tasks/BurgerStall")
    steps = lv.trail("ToBurger", [spot, (58, 0, 42.5), burger_pos], spacing=1.3)
    lunch = lv.speech("LunchSpeech", "Cook", ["Thank you for helping with lunch today!",
                                              "The trays are coming, hold on..."])
    angry = lv.speech("AngrySpeech", "Student", ["Hey! That was MY burger!"], pause=2.0)
    calm = lv.speech("CalmSpeech", "Duty teacher", ["Calm down, please, there is enough for "
                                                    "everyone.", "Go on, get your burger."],
                     pause=2.5)
    # Held by its near edge, so the tray sits out in front of her and not in her middle.
    lv.content.append(obj("LunchTray", pos=(50, 1.1, 48.6), children=[
        look("lunch_tray.glb", pos=(-0.12, -0.02, 0.12))]))
    lv.content.append(carried_model("Burger", (60.7, 1.29, 40.0), "burger.glb"))
    lv.task("Canteen", counter, {"type": "Canteen", "Dialouge": lunch,
                                 "Burger": "sprite:ui/icon_burger.png",
                                 "BurgerObj": lv.path("LunchTray"), "hand": HAND, "Finish": fin},
            marker=True)
    # The angry student stops the teacher on her way to the duty teacher's marker, which stays in
    # sight while he shouts; the duty teacher at the marker calms him down and points the way to
    # the stall. (Both on one spot would leave the controls back with nothing to follow while
    # the duty teacher still speaks.) The angry student stands more than a reach from the marker
    # so the marker still reads as the place to go.
    angry_spot = (52.4, 0, 45.7)
    lv.content.append(student("AngryStudent", (52.6, 0, 44.3), 20, 1, seated=False))
    lv.task("Agresive", angry_spot, {"type": "Agresive", "Dialouge": angry}, size=(1.2, 2.0, 2.6))
    box = (1.6, 2.0, 1.6)
    lv.task("DutyTeacher", spot, {"type": "Admin", "checkpoints": [spot_marker, burger_place],
                                  "Dialouge": calm, "Footsteps": steps}, size=box)
    lv.content.append(adult("DutyTeacherModel", (54.2, 0, 45.8), 140, "#c68642", "#222222",
                            "#6a1b9a", "#263238"))
    lv.task("BurgerStall", burger_pos, {"type": "Burger", "Burger1": "sprite:ui/icon_burger.png",
                                        "BurgerObj": lv.path("Burger"), "hand": HAND},
            marker=True, active=False)
    L.append(lv)

    # 8 ---- cash machine; the objective gives the code.
    lv = Level(8, "Level9", "Withdraw cash at the machine outside the school. Your PIN is 4826.",
               (31, 0, -4.5), 0, reward(8))
    atm_pos = (44, 0, 2.3)
    lv.opening = lv.trail("Opening", [lv.spawn, (36, 0, -1), atm_pos], spacing=1.6)
    lv.task("ATM", atm_pos, {"type": "ATM"}, size=(1.6, 2.0, 1.2), marker=True)
    lv.indicator("AtmTarget", (44, 1.5, 3.0), 0, lv.path("Tasks/ATM"))
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")
    L.append(lv)

    # 9 ---- quiz six students in classroom A.
    lv = Level(9, "Level10", "Quiz the six students in Classroom A. Tap the right answer.",
               (31.0, 0, 19.5), 0, reward(9))
    seats = [(29.5, 23.0), (34.0, 23.0), (38.5, 23.0), (38.5, 27.0), (34.0, 27.0), (29.5, 27.0)]
    desk_index = [0, 1, 2, 5, 4, 3]  # snake through the rows
    spots = [(x, 0, z - 1.75) for x, z in seats]
    lv.opening = lv.trail("Opening", [lv.spawn, (31, 0, 20.8), spots[0]], spacing=1.3)
    markers = [lv.path(f"Tasks/Quiz{k}Place") for k in range(6)]
    lv.content.append(obj("QuizDone"))
    for k in range(6):
        d = desk_index[k]
        nxt = markers[k + 1] if k < 5 else lv.path("QuizDone")
        place = prefab(f"Quiz{k}Place", "LevelMarker", pos=spots[k], active=(k == 0))
        quiz = []
        lv.task(f"Quiz{k}", (0, 0, 0), {
            "type": "QiuzChecpoint", "Student": f"/World/School/StudentA{d}#AnimationController",
            "Right": "/Canvas/QuizPanel/Answer1#UIButton", "Ok": "/Canvas/QuizPanel/Ok#UIButton",
            "Green": "sprite:ui/button_green.png", "i": k, "Checkpoint": markers[k],
            "Chair": f"/World/School/ChairA{d}", "NextCheckpoint": nxt}, size=(1.0, 2.0, 1.0),
            parent=quiz)
        place["children"] = quiz
        lv.tasks.append(place)
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")
    L.append(lv)

    # 10 ---- the class exercise in the hall.
    lv = Level(10, "Level12", "Lead the class exercise in the hall.", (25, 0, 34), 90, reward(10))
    ex_pos = (25, 0, 41.0)
    lv.opening = lv.trail("Opening", [lv.spawn, (29.8, 0, 34.3), (29.8, 0, 38.2), ex_pos],
                          spacing=1.5)
    talk = lv.speech("CoachSpeech", "Students", ["Good morning, Miss!", "We are ready for the "
                                                 "exercise!"], pause=2.0)
    kids = []
    for k in range(6):
        x = 20 + (k % 3) * 5
        z = 44.5 + (k // 3) * 2.5
        kids.append(student(f"Student{k}", (x, 0, z), 180, k, seated=False))
    lv.content.append(obj("Class", children=kids))
    lv.task("Excercise", ex_pos, {"type": "Excercise", "Excer": "sprite:ui/icon_exercise.png",
                                  "Dialouge": talk, "Stuident": [
                                      lv.path(f"Class/Student{k}#AnimationController")
                                      for k in range(6)]}, marker=True)
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")
    L.append(lv)

    # 11 ---- the head teacher, then classroom A.
    lv = Level(11, "Level11", "The head teacher wants to see you in the office. Then go to "
               "Classroom A.", (31, 0, 5.6), 0, reward(11))
    office = (44.5, 0, 10.0)
    lv.opening = lv.trail("Opening", [lv.spawn, (34, 0, 9.4), (39, 0, 9.5), office], spacing=1.5)
    om = lv.marker("OfficePlace", office)
    fin = lv.finish_point((34, 0, 20.6), active=False)
    steps = lv.trail("ToClassroom", [office, (39, 0, 9.5), (33.5, 0, 12.5), (34, 0, 16.5),
                                     (34, 0, 20.6)], spacing=1.6)
    talk = lv.speech("HeadSpeech", "Head teacher", [
        "Good morning! Thank you for coming.", "The inspectors visit Classroom A today.",
        "Please get the room ready. Off you go!"], pause=1.5)
    lv.task("Admin", office, {"type": "Admin", "checkpoints": [om, fin], "Dialouge": talk,
                              "Footsteps": steps})
    L.append(lv)

    # 12 ---- teacher of the month: the award in the office.
    lv = Level(12, "Level14", "You are teacher of the month! Pick up your award in the head "
               "teacher's office.", (31, 0, 5.6), 0, reward(12))
    award_pos = (48.4, 0, 6.4)
    lv.opening = lv.trail("Opening", [lv.spawn, (34, 0, 8.8), (39, 0, 9.5), (44, 0, 8), award_pos],
                          spacing=1.5)
    lv.content.append(carried("Award", (49.5, 1.3, 6.2), (0.22, 0.3, 0.08), "#f1c40f"))
    lv.task("Badge1", award_pos, {"type": "Badge1", "Bange1": "sprite:ui/icon_badge.png",
                                  "BangeObject": lv.path("Award"), "hand": HAND}, marker=True)
    # The award ends this level by itself: nothing here reports a checkpoint.
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")
    L.append(lv)

    # 13 ---- a story for classroom B.
    lv = Level(13, "Level12", "Read a story to Classroom B. Take the book from your desk.",
               (50, 0, 19.2), 0, reward(13))
    book_pos = (46.7, 0, 20.9)
    lv.opening = lv.trail("Opening", [lv.spawn, (48.5, 0, 20.6), book_pos], spacing=1.0,
                          start_gap=0.9, end_gap=0.7)
    lv.content.append(carried_model("Storybook", (45.3, 0.83, 20.6), "story_book.glb", yaw=-15))
    reading = cutscene("Reading", 6.0, [
        (0.0, (51, 2.6, 18.8), (18, -20, 0)),
        (6.0, (49.5, 2.2, 19.6), (14, -8, 0))],
        subtitles=subtitles(lv.path("Reading"), [
            "Once upon a time, in a little school by the road...",
            "...there lived a teacher who loved stories."], speed=0.04, pause=0.8),
        extra=[adult("Reader", (47.5, 0, 24.0), 0, "#e0b090", "#7a3b1d", "#3a6ea5", "#2f3f5f",
                     hair="bun", skirt=True,
                     params=[{"name": "Sit", "type": "bool", "defaultBool": True}],
                     motions=[{"flag": "Sit", "motion": "sit"}])])
    reading["active"] = False
    lv.content.append(reading)
    lv.task("Book", book_pos, {"type": "Cutcamereading", "cutcame": lv.path("Reading"),
                               "Bange1": "sprite:ui/icon_notes.png",
                               "BangeObject": lv.path("Storybook"), "hand": HAND},
            children=[highlight()], marker=True)
    lv.finish_point((0, 0, 0), active=False, name="NoFinish")
    L.append(lv)

    # 14 ---- the last lesson is over: badge, then home.
    lv = Level(14, "Level1", "The last lesson is over. Collect your badge at the gate and go home.",
               (31, 0, 1.6), 180, reward(14))
    badge_pos = (31, 0, -2.6)
    lv.opening = lv.trail("Opening", [lv.spawn, badge_pos], spacing=1.4, start_gap=1.0)
    m = lv.marker("BadgePlace", badge_pos)
    home = (-53, 0, -22.6)
    fin = lv.finish_point(home, rot=(0, -90, 0))
    steps = lv.trail("Home", [badge_pos, (28, 0, -11.5), (-10, 0, -11.5), (-50, 0, -11.5),
                              (-53, 0, -16), home], spacing=5.0, start_gap=2.0)
    lv.indicator("HomeTarget", (-53, 1.5, -22.6), -90, fin)
    lv.content.append(carried_model("GateBadge", (31, 1.26, -2.78), "badge.glb", yaw=180))
    lv.content.append(deco("BadgeStand", (31, 0.55, -3.0), (0.5, 1.1, 0.4), "#8c3b2a"))
    lv.task("Badge", badge_pos, {"type": "Badge", "checkpoints": [m, None], "Footsteps": steps,
                                 "Bange1": "sprite:ui/icon_badge.png",
                                 "BangeObject": lv.path("GateBadge"), "hand": HAND})
    L.append(lv)
    return L


def mode0():
    kids = [{"prefab": "WorldWalker", "name": "WalkingStudent", "position": [27, 0, 17.25],
             "rotation": [0, 90, 0], "components": [{"type": "AI1", "Waypoints": [
                 "/Modes/Mode0/Waypoints/W0", "/Modes/Mode0/Waypoints/W1",
                 "/Modes/Mode0/Waypoints/W2"]}]},
            obj("Waypoints", children=[
                prefab("W0", "WorldWaypoint", pos=(46, 0, 14.55)),
                prefab("W1", "WorldWaypoint", pos=(56, 0, 14.55)),
                prefab("W2", "WorldWaypoint", pos=(61.45, 0, 24))]),
            adult("HeadTeacher", (46.5, 0, 11.3), 180, "#c68642", "#9e9e9e", "#263238",
                  "#37474f"),
            adult("Receptionist", (35.2, 0, 10.6), 180, "#ffdbac", "#a0522d", "#00897b",
                  "#263238", hair="long", skirt=True),
            adult("Cook", (50, 0, 49.9), 180, "#e0ac69", "#ffffff", "#fafafa", "#546e7a")]
    return obj("Modes", children=[obj("Mode0", active=False, children=kids)])


def scene():
    lvls = levels()
    objs = [world(), player(), ui_canvas(), cars_canvas(), ui_manager(), mode0(),
            obj("Levels", children=[lv.build() for lv in lvls]),
            obj("GameplayHandler", comps=[{
                "type": "GameplayHandler",
                "GameModes": [{"ModeHandler": "/Modes/Mode0",
                               "GameLevels": [lv.record() for lv in lvls]}],
                "Player": "/Player",
                "Teachers": [{"TeacherNo": f"/Player/Teacher{k}"} for k in range(5)]}])]
    return {"objects": objs}


# ----------------------------------------------------------------- output

def dump(v, indent=0, width=124):
    """JSON with short objects and arrays on one line."""
    one = json.dumps(v, ensure_ascii=False)
    if len(one) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return one
    pad = " " * (indent + 2)
    if isinstance(v, list):
        items = [pad + dump(x, indent + 2, width) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(x, indent + 2, width) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


# ----------------------------------------------------------------- level selection
# The level-selection screen has one button per level of the mode, so its grid and the
# handler's two lists are written from the levels above; the rest of that scene stays
# hand-written and is read back as it stands.

LEVEL_GRID_COLUMNS = 5
LEVEL_GRID_STEP = (180, 140)
LEVEL_GRID = "/Canvas/MainPanel/Grid"


def level_button(i, rows):
    row, col = divmod(i, LEVEL_GRID_COLUMNS)
    x = LEVEL_GRID_STEP[0] * (col - (LEVEL_GRID_COLUMNS - 1) / 2)
    y = LEVEL_GRID_STEP[1] * ((rows - 1) / 2 - row)
    return {"prefab": "MenuLevelButton", "name": f"Level{i}", "components": [
        {"type": "RectTransform", "anchoredPosition": r3((x, y)), "sizeDelta": [130, 130]},
        {"type": "UIButton", "onClick": [binding("LevelSelectionHandler.LevelSelection",
                                                 target="/Handlers", arg=i)]}],
        "overrides": {"Number": {"components": [{"type": "UIText", "text": str(i + 1)}]}}}


def child(o, name):
    found = [c for c in o.get("children", []) if c.get("name") == name]
    if len(found) != 1:
        sys.exit(f"level selection: expected one object named {name}")
    return found[0]


def level_selection(doc, count):
    top = {o["name"]: o for o in doc["objects"]}
    grid = top["Canvas"]
    for name in LEVEL_GRID.split("/")[2:]:
        grid = child(grid, name)
    rows = -(-count // LEVEL_GRID_COLUMNS)
    grid["children"] = [level_button(i, rows) for i in range(count)]
    handler = [c for c in top["Handlers"]["components"] if c["type"] == "LevelSelectionHandler"][0]
    handler["Levelbuttons"] = [f"{LEVEL_GRID}/Level{i}" for i in range(count)]
    handler["LevelLockimg"] = [f"{LEVEL_GRID}/Level{i}/Lock" for i in range(count)]
    return doc


game = scene()
with open(OUT, "w") as f:
    f.write(dump(game) + "\n")
print("wrote", OUT)

LEVELS_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes",
                         "LevelSelection.scene.json")
LEVELS_OUT = os.path.join(os.path.dirname(OUT) or ".", "LevelSelection.scene.json")
with open(LEVELS_IN) as f:
    selection = json.load(f)
gameplay = next(o for o in game["objects"] if o["name"] == "GameplayHandler")
mode_levels = gameplay["components"][0]["GameModes"][0]["GameLevels"]
with open(LEVELS_OUT, "w") as f:
    f.write(dump(level_selection(selection, len(mode_levels))) + "\n")
print("wrote", LEVELS_OUT)

# The navigation mesh is baked from the scene just written, by the game's own builder.
if len(sys.argv) <= 1:
    import glob
    import os
    import subprocess
    bakers = sorted(glob.glob("build/*/bellwood_bake_navmesh"), key=os.path.getmtime)
    if bakers:
        subprocess.run([bakers[-1], "Gameplay"], check=True)
    else:
        print("the baked navigation mesh is out of date: build and run bellwood_bake_navmesh")
