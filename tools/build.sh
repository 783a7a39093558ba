#!/usr/bin/env bash
# Installs what is missing and builds into ${VANTOR_BUILD_DIR:-build}: the targets named as
# arguments, or everything when none is named. Shared by run.sh (the two programs only) and
# test.sh (everything).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

build=${VANTOR_BUILD_DIR:-build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths below the repository are hashed relative to it, so work trees share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VANTOR_CMAKE_ARGS:-}
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
