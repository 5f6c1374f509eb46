#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 600) on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds] [target ...]   e.g. scripts/fuzz.sh 60 document_lines xml_layer
# PARALLEL (default 3) targets run at once; BUILD_JOBS (default 3) compile jobs.
# Findings (crash-*, leak-*, timeout-*, oom-*) and each target's log land in
# build/fuzz/findings/<target>/; the script fails when any target finds one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:-600}
shift || true
parallel=${PARALLEL:-3}
build=build/fuzz

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVEREDAN_FUZZ=ON -DVEREDAN_BUILD_TESTS=OFF -DVEREDAN_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" -j "${BUILD_JOBS:-3}" --target fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local target=$1
  local out=$build/findings/$target corpus=$build/corpus/$target
  mkdir -p "$out" "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  local status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/" "$corpus" >"$out/log.txt" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log.txt" | grep -o '[0-9]*$' || echo "?")
  echo "$target: ${runs} executions in ${seconds} s, exit ${status}"
  return "$status"
}

failed=0
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
