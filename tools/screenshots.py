#!/usr/bin/env python3
"""Screenshots of every menu screen and of a set of levels, taken in the window under Xvfb.

Usage:
    python3 tools/screenshots.py [--bin build/debug/bellwood] [--out screenshots]
                                 [--size 1280x720] [--levels 0,2,4,8,9,11,14] [--jobs 3]
                                 [--only NAME]

Each shot set is one run of the game with a scenario file that taps its way to the screens
and --screenshot at the moments they show. Menu runs start from a fresh data folder; level
runs from a saved game with every level unlocked. Full-screen ads are switched off through
the ads file so they do not hide the screens; banners stay on, as players see them.
Needs xvfb-run. The PNGs land in --out, named after the screen.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ADS = {"rules": [
    {"format": "init"},
    {"format": "banner"},
    {"fill": 0, "error": "no fill"},
]}

# Boot shows the main menu at 10 s; the loading screen takes 4 s (2 s into gameplay).
MENUS = {
    "menus": {
        "steps": [
            {"at": 11.0, "tap": "MainMenuHandler.SettingsOpenPenel"},
            {"at": 12.5, "tap": "MainMenuHandler.SettingsClosePenel"},
            {"at": 13.0, "tap": "MainMenuHandler.InfoPanelOpen"},
            {"at": 14.5, "tap": "MainMenuHandler.InfoPanelclose"},
            {"at": 15.0, "tap": "MainMenuHandler.ExitOpenPenel"},
            {"at": 16.5, "tap": "MainMenuHandler.ExtiClosePenel"},
            {"at": 17.0, "tap": "MainMenuHandler.Play_btn"},
            {"at": 22.5, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
            {"at": 28.0, "tap": "TeacherSelectionHandler.Next"},
            {"at": 29.5, "tap": "TeacherSelectionHandler.Unlock1"},
            {"at": 31.0, "tap": "TeacherSelectionHandler.Previous"},
            {"at": 31.5, "tap": "TeacherSelectionHandler.Selected"},
            {"at": 37.5, "tap": "LevelSelectionHandler.Selected"},
        ],
        "shots": [(2.0, "boot"), (10.8, "main_menu"), (12.3, "settings"), (14.3, "info"),
                  (16.3, "exit"), (18.0, "loading"), (22.3, "mode_selection"),
                  (27.8, "teacher_selection"), (29.3, "teacher_locked"),
                  (30.8, "teacher_unlock_panel"), (37.3, "level_selection"),
                  (42.0, "objective_panel")],
        "progress": None,
    },
    # Three levels done and 100 coins: the second teacher is for sale but too dear.
    "shop": {
        "steps": [
            {"at": 10.5, "tap": "MainMenuHandler.Play_btn"},
            {"at": 15.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
            {"at": 20.0, "tap": "TeacherSelectionHandler.Next"},
            {"at": 21.0, "tap": "TeacherSelectionHandler.Buy"},
            {"at": 22.0, "tap": "TeacherSelectionHandler.BuyItem"},
        ],
        "shots": [(20.8, "teacher_for_sale"), (21.8, "buy_panel"), (23.0, "buy_short_of_coins")],
        "progress": {"levels": 3, "coins": 100},
    },
    # The first level played through (walk to the bag, pick it up, out of the front door): the
    # pick-up and the complete panel.
    "level0_end": {
        "steps": [
            {"at": 10.5, "tap": "MainMenuHandler.Play_btn"},
            {"at": 15.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
            {"at": 19.6, "tap": "TeacherSelectionHandler.Selected"},
            {"at": 24.1, "tap": "LevelSelectionHandler.Selected"},
            {"at": 32.0, "tap": "UIManager.ControlsActive"},
            {"at": 32.5, "walk_to": "/Levels/Level0/Tasks/Bag"},
            {"at": 38.0, "tap": "UIManager.InteractBtn"},
            {"at": 39.0, "walk_to": "/Levels/Level0/Finish"},
        ],
        "shots": [(37.5, "level0_interact"), (39.2, "level0_carrying"),
                  (52.0, "level0_complete_a"), (58.0, "level0_complete_b")],
        "progress": None,
    },
}


def dialogue_run():
    # The head teacher's talk on level 11: a dialogue box with its speaker.
    start = 24.0
    return {"steps": [
        {"at": 10.5, "tap": "MainMenuHandler.Play_btn"},
        {"at": 15.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
        {"at": 19.6, "tap": "TeacherSelectionHandler.Selected"},
        {"at": start, "tap": "LevelSelectionHandler.LevelSelection", "arg": 11},
        {"at": start + 0.5, "tap": "LevelSelectionHandler.Selected"},
        {"at": start + 9.0, "tap": "UIManager.ControlsActive"},
        {"at": start + 9.5, "walk_to": "/Levels/Level11/Tasks/Admin"},
    ], "shots": [(start + 20.0, "level11_dialogue_a"), (start + 26.0, "level11_dialogue_b")],
        "progress": {"levels": 15, "coins": 5000}}


def level_run(n):
    # Through the menus to level selection, the level's button, Play; then the objective,
    # a few seconds of play, pause, resume.
    start = 24.0
    steps = [
        {"at": 10.5, "tap": "MainMenuHandler.Play_btn"},
        {"at": 15.0, "tap": "ModeSelectionHandler.SelectMode", "arg": 0},
        {"at": 19.6, "tap": "TeacherSelectionHandler.Selected"},
        {"at": start, "tap": "LevelSelectionHandler.LevelSelection", "arg": n},
        {"at": start + 0.5, "tap": "LevelSelectionHandler.Selected"},
        {"at": start + 9.0, "tap": "UIManager.ControlsActive"},
        {"at": start + 9.5, "hold": {"Vertical": 1}, "for": 1.5},
        {"at": start + 13.0, "tap": "UIManager.Pause_btn"},
        {"at": start + 14.5, "tap": "UIManager.Resume_btn"},
    ]
    shots = [(start + 0.3, "level_selection_all"), (start + 8.5, f"level{n}_objective"),
             (start + 12.5, f"level{n}_play"), (start + 14.0, f"level{n}_pause")]
    return {"steps": steps, "shots": shots, "progress": {"levels": 15, "coins": 5000}}


def seed(data_dir, progress):
    record = {"TotalCoins": progress["coins"], "LevelsCompleted": progress["levels"], "Check": 0,
              "TeacherNo": 1, "RemoveAds": False, "FirstTime": False,
              "TeachersUnlock": [True, False, False, False, False]}
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, "
               "value TEXT NOT NULL) WITHOUT ROWID")
    db.execute("INSERT OR REPLACE INTO preferences (key, value) VALUES (?, ?)",
               ("GameData", json.dumps(record, separators=(",", ":"))))
    db.commit()
    db.close()


def run(binary, name, plan, out, size):
    work = tempfile.mkdtemp(prefix="bellwood-shots-")
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        if plan["progress"]:
            seed(data, plan["progress"])
        script = os.path.join(work, "script.json")
        with open(script, "w") as f:
            json.dump({"steps": plan["steps"]}, f)
        ads = os.path.join(work, "ads.json")
        with open(ads, "w") as f:
            json.dump(ADS, f)
        last = max(t for t, _ in plan["shots"]) + 0.5
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {size}x24", binary, "--size", size, "--data-dir", data,
               "--ads", ads, "--script", script, "--seconds", str(last)]
        for t, shot in plan["shots"]:
            cmd += ["--screenshot", f"{t}:{os.path.join(out, shot + '.png')}"]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            sys.stderr.write(f"{name}: exit {r.returncode}\n{r.stderr[-2000:]}\n")
            return False
        missing = [s for _, s in plan["shots"] if not os.path.exists(os.path.join(out, s + ".png"))]
        if missing:
            sys.stderr.write(f"{name}: no screenshot of {', '.join(missing)}\n")
            return False
        print(f"{name}: {', '.join(s for _, s in plan['shots'])}")
        return True
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default="build/debug/bellwood")
    ap.add_argument("--out", default="screenshots")
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--levels", default="0,2,4,8,9,11,14")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--only", help="one shot set: menus, shop, level0_end, level11_dialogue or levelN")
    a = ap.parse_args()
    if not shutil.which("xvfb-run"):
        sys.exit("screenshots: xvfb-run is needed (apt-get install xvfb)")
    os.makedirs(a.out, exist_ok=True)
    sets = dict(MENUS)
    sets["level11_dialogue"] = dialogue_run()
    for n in (int(x) for x in a.levels.split(",") if x.strip()):
        sets[f"level{n}"] = level_run(n)
    if a.only:
        if a.only not in sets:
            sys.exit(f"screenshots: no shot set {a.only} (have {', '.join(sets)})")
        sets = {a.only: sets[a.only]}
    # Each run plays in real time: a few at once, each on its own X server.
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        ok = all(pool.map(lambda kv: run(os.path.abspath(a.bin), kv[0], kv[1],
                                         os.path.abspath(a.out), a.size), sets.items()))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
