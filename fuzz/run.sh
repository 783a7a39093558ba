#!/usr/bin/env bash
# Builds every libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for FUZZ_SECONDS (default 60). Usage: fuzz/run.sh [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build-fuzz
command -v clang++ >/dev/null || { echo "fuzz/run.sh needs clang (apt-get install clang libclang-rt-14-dev)"; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTOR_FUZZ=ON -DVANTOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$build/fuzz" -maxdepth 2 -type f -executable -name '*_fuzz' -printf '%f\n' | sort)
fi
status=0
for t in "${targets[@]}"; do
  exe=$(find "$build/fuzz" -maxdepth 2 -type f -name "$t" | head -n1)
  corpus=fuzz/out/$t
  mkdir -p "$corpus"
  seeds=()
  # Seeds live beside the target's source: fuzz/<folder>/seeds.
  folder=$(basename "$(dirname "$exe")")
  [ -d "fuzz/$folder/seeds" ] && seeds=("fuzz/$folder/seeds")
  # Further seed folders (test fixtures) named one a line in fuzz/<folder>/extra-seeds.
  if [ -f "fuzz/$folder/extra-seeds" ]; then
    while read -r extra; do [ -d "$extra" ] && seeds+=("$extra"); done < "fuzz/$folder/extra-seeds"
  fi
  echo "== $t ($seconds s)"
  if ! QT_QPA_PLATFORM=offscreen "$exe" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
       -artifact_prefix="$corpus/" "$corpus" "${seeds[@]}" 2>"$corpus.log"; then
    echo "   FAILED: see $corpus.log"; status=1
  else
    grep -E '^(Done|#[0-9]+ *DONE)' "$corpus.log" | tail -n1 || true
  fi
done
exit $status
