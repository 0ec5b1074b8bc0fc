#!/usr/bin/env bash
# The game as a player gets it: `cmake --install` into a temporary root, the desktop files
# checked by the desktop's own validators, then the installed binary played headless from a
# folder outside the source tree: the menus and back to the main menu, then the first level.
# Usage: installed_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
scenarios=$src/tests/scenarios
id=org.bellwood.Bellwood

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }
usr=$root/usr

for f in bin/bellwood share/applications/$id.desktop share/metainfo/$id.metainfo.xml; do
  [ -e "$usr/$f" ] || fail "not installed: $f"
done
# Every asset the game reads, as it stands in the source tree, and nothing else.
(cd "$src/assets" && find scenes prefabs data sprites sounds navmesh models -type f ! -name WorldTest.scene.json ! -name README.md | sort) >"$work/want"
(cd "$usr/share/bellwood" && find . -type f | sed 's|^\./||' | sort) >"$work/got"
diff "$work/want" "$work/got" >&2 || fail "the installed assets differ from the game's"
while read -r f; do
  cmp -s "$src/assets/$f" "$usr/share/bellwood/$f" || fail "installed $f differs from the source tree's"
done <"$work/want"
[ -x "$usr/bin/bellwood" ] || fail "bin/bellwood is not executable"
for n in 16 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${n}x${n}/apps/$id.png
  [ -f "$icon" ] || fail "no ${n}x${n} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20 of its header.
  size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}')
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
# The metainfo, the desktop entry and the icons as one installed tree.
appstreamcli validate-tree --no-net "$usr" || fail "appstreamcli validate-tree"

# Played from an empty folder: relative paths and the build's own source tree are no help.
cd "$work"
mkdir play
cd play
game=$usr/bin/bellwood

"$game" --headless --seconds 34 --data-dir "$work/data1" --trace "$work/menus.jsonl" \
  --script "$scenarios/menus.json" >"$work/menus.out" 2>&1 ||
  { cat "$work/menus.out" >&2; fail "the menus run failed"; }
for scene in MainMenu ModeSelection TeacherSelection LevelSelection; do
  grep -qF "\"ev\":\"scene\",\"name\":\"$scene\"" "$work/menus.jsonl" ||
    { cat "$work/menus.out" >&2; fail "the menus run never reached $scene"; }
done
last=$(grep -F '"ev":"scene"' "$work/menus.jsonl" | tail -n1)
case $last in
  *'"name":"MainMenu"'*) ;;
  *) fail "the menus run ended on another scene than the main menu: $last" ;;
esac
if grep -F '"ev":"error"' "$work/menus.jsonl" >&2; then fail "errors in the menus run"; fi

# The built-in player through the menus into the first level, until it is complete.
# The run ends at its time limit with the day unfinished, which the player reports as status 1.
status=0
"$game" --headless --seconds 150 --autoplay --data-dir "$work/data2" --trace "$work/level.jsonl" \
  >"$work/level.out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/level.out" >&2; fail "the level run ended with status $status"; }
grep -qE '^level 0: [0-9.]+ s, [1-9][0-9]* coins' "$work/level.out" ||
  { cat "$work/level.out" >&2; fail "the first level was not completed"; }
grep -qF '"ev":"scene","name":"Gameplay"' "$work/level.jsonl" || fail "no gameplay scene"
grep -qF '"ev":"active","object":"/Canvas/CompletePanel","value":true' "$work/level.jsonl" ||
  fail "the level-complete panel never showed"
# Gameplay writes its own diagnostics to the error log as it goes; what must not be there is
# a file the game could not find or read, or the built-in player giving up.
if grep -F '"ev":"error"' "$work/level.jsonl" |
  grep -iE "sprite|sound|scene|prefab|font|model|not found|can't|cannot|autoplay" >&2; then
  fail "errors in the level run"
fi
# The assets read are the installed ones, not the source tree's: with one installed sound
# gone, the game says so, naming the installed file.
rm "$usr/share/bellwood/sounds/click.wav"
"$game" --headless --seconds 1 --data-dir "$work/data3" --trace "$work/gone.jsonl" >"$work/gone.out" 2>&1 ||
  { cat "$work/gone.out" >&2; fail "the run without the click sound failed"; }
grep -qF "\"ev\":\"error\",\"text\":\"sound 'click.wav' can't be loaded: cannot open $usr/share/bellwood/sounds/click.wav\"" \
  "$work/gone.jsonl" || { cat "$work/gone.out" >&2; fail "the game did not read its sounds from $usr/share/bellwood"; }
echo "installed game: ok"
