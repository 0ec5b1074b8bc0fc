#!/usr/bin/env bash
# `cpack -G DEB` on the build: the package must name the Debian packages of every library the
# game links and the font it loads, hold the installed layout under /usr, and its stripped
# binary, unpacked, must still start and reach the main menu.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$1
id=org.bellwood.Bellwood

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/bellwood_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  cat "$work/cpack.log" >&2
  fail "no single .deb"
fi
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = bellwood ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Debian names the library packages after the library and its soname, hence the patterns.
for want in 'libc6' 'libstdc\+\+6' 'libsdl2-2\.0-0' 'libgl1' 'libbullet[^,]*' 'librecast[^,]*' \
  'libcurl4' 'libsqlite3-0' 'libstb0' 'fonts-dejavu-core'; do
  grep -qE "(^|, )$want( |,|$)" <<<"$depends" || fail "Depends lacks $want"
done

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/bellwood ./usr/share/bellwood/scenes/Boot.scene.json \
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/$id.png; do
  grep -qE " $f$" "$work/contents" || fail "not in the package: $f"
done
if grep -vE ' \./usr(/|$)' "$work/contents" >&2; then fail "files outside /usr"; fi

dpkg-deb -x "$deb" "$work/root"
cd "$work"
"$work/root/usr/bin/bellwood" --headless --seconds 11 --data-dir "$work/data" \
  --trace "$work/trace.jsonl" >"$work/run.out" 2>&1 || { cat "$work/run.out" >&2; fail "run"; }
grep -qF '"ev":"scene","name":"MainMenu"' "$work/trace.jsonl" ||
  { cat "$work/run.out" >&2; fail "the packaged game never reached the main menu"; }
echo "debian package: ok"
