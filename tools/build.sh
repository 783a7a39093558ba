#!/usr/bin/env bash
# Installs what is missing and builds everything into ${VANTOR_BUILD_DIR:-build}.
# Shared by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

build=${VANTOR_BUILD_DIR:-build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VANTOR_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
