#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop would see it: the
# tree, the menu entry, the metainfo, the man pages, the icon sizes, and the installed program
# starting with no cash book at all (it must offer the Welcome window). Then builds the Debian
# package, unpacks it into a scratch root and runs both installed programs from there.
# Usage: tst_install.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build_dir="$2"
app_id=example.quillory.Tillwise
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# --- cmake --install into a temporary prefix --------------------------------------------------
prefix="$scratch/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

expected=(
  bin/tillwise
  bin/tillwise-admin
  "share/applications/$app_id.desktop"
  "share/metainfo/$app_id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  share/man/man1/tillwise.1
  share/man/man1/tillwise-admin.1
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
missing=0
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || { fail "not installed: $file"; missing=1; }
done
for program in tillwise tillwise-admin; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
# Nothing of the tests, the benchmarks or the artwork generator belongs in an installation.
extra="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)"
[ -z "$extra" ] || fail "installed but not expected: $extra"
[ "$missing" = 0 ] && [ -z "$extra" ] && pass "the installed tree"

# Each PNG is as large as the folder it lies in says (width and height from its IHDR chunk).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }
sizes_ok=1
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -f "$png" ] || continue
  actual="$(png_size "$png")"
  [ "$actual" = "${size}x${size}" ] || { fail "$png is $actual"; sizes_ok=0; }
done
[ "$sizes_ok" = 1 ] && pass "icon sizes"

if desktop-file-validate "$prefix/share/applications/$app_id.desktop"; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate"
fi
if appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$scratch/appstream.txt" 2>&1; then
  pass "appstreamcli validate"
else
  cat "$scratch/appstream.txt" >&2
  fail "appstreamcli validate"
fi
# The metainfo names the desktop entry it belongs to, and the desktop entry the icon.
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=tillwise" "$prefix/share/applications/$app_id.desktop" || fail "the desktop entry starts another program"

for page in tillwise tillwise-admin; do
  if LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" >"$scratch/$page.txt" 2>"$scratch/$page.err" &&
    [ ! -s "$scratch/$page.err" ] && grep -q "^NAME" "$scratch/$page.txt" && grep -q "$page" "$scratch/$page.txt"; then
    pass "man -l $page.1"
  else
    cat "$scratch/$page.err" >&2
    fail "man -l $page.1 does not render cleanly"
  fi
done

# --help and --version print and end, also where there is no display at all.
help="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/tillwise" --help 2>&1)" || fail "tillwise --help failed"
grep -q -- "--database <PATH>" <<<"$help" && grep -q "tillwise/Main.mdb" <<<"$help" && pass "tillwise --help" ||
  fail "tillwise --help does not name --database and the default book: $help"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/tillwise" --version 2>&1)" || fail "tillwise --version failed"
[[ "$version" == "Quillory Tillwise "[0-9]* ]] && pass "tillwise --version" || fail "tillwise --version says: $version"

# --- the installed program with no book anywhere ----------------------------------------------
# A fresh user: nothing in the data and config folders, no book beside the program.
export XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
"$source_dir/tests/support/run-on-x" bash -c '
  "$1" &
  program=$!
  shown=0
  for _ in $(seq 1 200); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Welcome\""; then shown=1; break; fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  [ "$shown" = 1 ]' welcome "$prefix/bin/tillwise" && pass "the installed program opens the Welcome window" ||
  fail "the installed program did not show the Welcome window"
[ -z "$(find "$XDG_DATA_HOME" -type f)" ] || fail "starting without a book left files behind: $(find "$XDG_DATA_HOME" -type f)"
unset XDG_DATA_HOME XDG_CONFIG_HOME

# --- the Debian package -------------------------------------------------------------------------
if (cd "$build_dir" && cpack -G DEB -B "$scratch/package" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip) >"$scratch/cpack.txt" 2>&1; then
  deb="$(ls "$scratch"/package/*.deb)"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for library in libqt6widgets6 libsqlcipher0 libsodium23 fonts-liberation; do
    grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
  done
  root="$scratch/root"
  dpkg -x "$deb" "$root"
  admin_version="$("$root/usr/bin/tillwise-admin" --version 2>&1)" || true
  program_version="$(env -u DISPLAY "$root/usr/bin/tillwise" --version 2>&1)" || true
  [[ "$admin_version" == "tillwise-admin "[0-9]* ]] && [[ "$program_version" == "Quillory Tillwise "[0-9]* ]] &&
    pass "the unpacked package runs: $admin_version, $program_version" ||
    fail "the unpacked package's programs say: $admin_version / $program_version"
  [ -f "$root/usr/share/applications/$app_id.desktop" ] || fail "the package has no desktop entry"
else
  cat "$scratch/cpack.txt" >&2
  fail "cpack -G DEB"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "All install checks passed"
