#!/usr/bin/env bash
# Validates one of the program's desktop files with the desktop's own tool; exit 77 (skipped)
# when that tool is not installed.
#   desktop_files_test.sh entry|metainfo|mime DESKTOP_FOLDER
set -euo pipefail
kind=$1
folder=$2
id=example.vantor_express.VantorExpress

need() { command -v "$1" >/dev/null || { echo "$1 is not installed: skipped"; exit 77; }; }

case "$kind" in
entry)
  need desktop-file-validate
  out=$(desktop-file-validate "$folder/$id.desktop" 2>&1) || { echo "$out"; exit 1; }
  # Hints are advice; anything else is a fault.
  if grep -v 'hint:' <<<"$out" | grep -q .; then echo "$out"; exit 1; fi
  grep -qx 'Exec=vantor-express %f' "$folder/$id.desktop"
  grep -q '^MimeType=.*application/x-vantor-express-page;' "$folder/$id.desktop"
  ;;
metainfo)
  need appstreamcli
  appstreamcli validate --no-net "$folder/$id.metainfo.xml"
  ;;
mime)
  need update-mime-database
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/mime/packages"
  cp "$folder/vantor-express.xml" "$work/mime/packages/"
  out=$(XDG_DATA_HOME="$work" update-mime-database "$work/mime" 2>&1)
  if [ -n "$out" ]; then echo "$out"; exit 1; fi
  grep -q ':application/x-vantor-express-page:\*\.wpx$' "$work/mime/globs2"
  grep -q ':application/x-vantor-express-template:\*\.wpt$' "$work/mime/globs2"
  grep -aq 'Vantor Express File' "$work/mime/magic"
  ;;
*)
  echo "usage: $0 entry|metainfo|mime DESKTOP_FOLDER" >&2
  exit 2
  ;;
esac
echo "$kind: valid"
