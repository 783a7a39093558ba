#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${VANTOR_BUILD_DIR:-build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VANTOR_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"

cd "$build"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# A private session bus for the tests that talk D-Bus.
if command -v dbus-run-session >/dev/null 2>&1; then
  dbus-run-session -- ctest --output-on-failure -j"$(nproc)" --timeout 300
else
  ctest --output-on-failure -j"$(nproc)" --timeout 300
fi
