#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
tools/build.sh

cd "${VANTOR_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A private session bus for the tests that talk D-Bus.
if command -v dbus-run-session >/dev/null 2>&1; then
  dbus-run-session -- ctest --output-on-failure -j"$(nproc)" --timeout 300
else
  ctest --output-on-failure -j"$(nproc)" --timeout 300
fi
