#!/usr/bin/env bash
# Builds the Debian package from the build tree, checks its files and control fields, unpacks
# it into a temporary folder (nothing is installed on the machine) and starts the unpacked
# programs with a private home: each makes the per-user program folder from the shipped
# contents. Exit 77 (skipped) when the packaging tools are not installed.
#   package_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The package.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Its files: everything below /usr, the programs, the shipped contents and the desktop's files.
dpkg-deb -c "$deb" | awk '{ for (i = 6; i <= NF; ++i) printf "%s%s", $i, (i < NF ? " " : "\n") }' |
  sed 's/ -> .*//' >"$work/files"
outside=$(grep -v -e '^\./$' -e '^\./usr/' "$work/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
id=example.vantor_express.VantorExpress
for f in usr/bin/vantor-express usr/bin/vantor-page \
         "usr/share/vantor-express/template/Hobby Page.wpt" "usr/share/vantor-express/template/Hobby Page.wpt.bmp" \
         usr/share/vantor-express/Styles.data usr/share/vantor-express/servers/lakeside.inf \
         usr/share/vantor-express/HTMLFiles/graphics/button.gif usr/share/vantor-express/Help/contents.html \
         usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/mime/packages/vantor-express.xml \
         usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png; do
  grep -qxF "./$f" "$work/files" || fail "missing in the package: /$f"
done
if grep -q '\.keep$' "$work/files"; then fail "placeholder files packed"; fi

# Its control fields: the library dependencies are computed, not written by hand.
[ "$(dpkg-deb -f "$deb" Package)" = vantor-express ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libgraphicsmagick libcurl libc6 libstdc++6 fonts-liberation; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"

# `cmake --install` gives the same tree under any prefix.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
while IFS= read -r f; do
  [ "$f" = "./" ] && continue
  rel=${f#./usr/}
  rel=${rel%/}
  [ -e "$work/prefix/$rel" ] || fail "cmake --install lacks $rel"
done <"$work/files"

# Unpacked, the command-line companion makes the per-user folder and finds a shipped template.
dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin
run_clean() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$1" QT_QPA_PLATFORM=offscreen "${@:2}"; }

home=$work/home-page
mkdir -p "$home"
user="$home/.local/share/Vantor Express"
run_clean "$home" "$bin/vantor-page" dump "$work/root/usr/share/vantor-express/template/Hobby Page.wpt" >"$work/dump.json"
[ -f "$user/template/Hobby Page.wpt" ] || fail "vantor-page did not make the per-user folder"
[ -f "$user/Help/contents.html" ] || fail "the per-user folder lacks the help"
for d in save HTMLFiles/graphics HTMLFiles/backgrnd servers Help; do
  [ -d "$user/$d" ] || fail "per-user folder lacks $d"
done
run_clean "$home" "$bin/vantor-page" html "$user/template/Hobby Page.wpt" >"$work/page.html"
grep -qiE '<html( lang="[a-z-]+")?>' "$work/page.html" || fail "no HTML from the per-user folder's template"

# The program, offscreen, with a shipped template named on its command line: it makes its own
# per-user folder, opens the template and stays up until it is asked to quit over the bus.
home=$work/home-program
mkdir -p "$home"
user="$home/.local/share/Vantor Express"
template="$work/root/usr/share/vantor-express/template/Family Page.wpt"
# Started straight from here (not through a function), so that $! is the program itself.
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  "$bin/vantor-express" "$template" >"$work/program.log" 2>&1 &
program_pid=$!
settings="$home/.config/Marlow/Vantor Express.reg"
for _ in $(seq 100); do
  if [ -f "$settings" ] && grep -q 'vantor-express' "$settings"; then break; fi
  kill -0 "$program_pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended at start"; }
  sleep 0.1
done
grep -q 'vantor-express' "$settings" || { cat "$work/program.log"; fail "the program wrote no settings"; }
[ -f "$user/template/Family Page.wpt" ] || fail "the program did not make the per-user folder"
[ -f "$user/Styles.data" ] || fail "the per-user folder lacks Styles.data"
# It ends when asked over the session bus; without a bus it is stopped.
asked=no
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-send >/dev/null; then
  for _ in $(seq 50); do
    dbus-send --session --print-reply --type=method_call --dest=Vantor.Express / Vantor.Express.Quit \
      >/dev/null 2>&1 && { asked=yes; break; }
    sleep 0.1
  done
fi
if [ "$asked" = yes ]; then
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end when asked to quit"; fi
  wait "$program_pid" || fail "the program ended with status $?"
else
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
fi
program_pid=
if grep -q 'Vantor Express: ' "$work/program.log"; then cat "$work/program.log"; fail "problems making the folder"; fi
echo "package: valid"
