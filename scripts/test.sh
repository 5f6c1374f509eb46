#!/usr/bin/env bash
# Installs what is missing, checks that every source file compiles with clang,
# builds everything (the program, the tests and the benchmarks) once with GCC,
# with warnings as errors and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in that build. Then builds
# the tests of work that runs off the window's thread with ThreadSanitizer and
# runs them.
# Both GCC builds are unity builds (VEREDAN_UNITY): the sources of a target
# are compiled in batches, so the headers and the inline code they bring are
# compiled once per batch instead of once per file. The clang check still
# compiles every file alone, so a file that builds only inside its batch fails.
# The time of each stage is printed at the end, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
print_stage_times() {
  local i
  [ ${#stage_names[@]} -gt 0 ] || return 0
  echo "Stage times:"
  for i in "${!stage_names[@]}"; do
    if [ "${stage_seconds[$i]}" -ge 0 ]; then
      printf '  %-18s %4d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
    else
      printf '  %-18s failed\n' "${stage_names[$i]}"
    fi
  done
  printf '  %-18s %4d s\n' "total" "$SECONDS"
}
trap print_stage_times EXIT
# stage NAME COMMAND...: runs the command and records how long it took.
stage() {
  local name=$1 start=$SECONDS; shift
  stage_names+=("$name")
  stage_seconds+=(-1)
  "$@"
  stage_seconds[${#stage_seconds[@]}-1]=$((SECONDS - start))
}

stage install bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DVEREDAN_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 300
}

# Every source file also compiles with clang, which builds the fuzz targets:
# a clang configuration (fuzz targets included) whose files are parsed and
# checked with warnings as errors, but not compiled to code nor linked.
clang_check() {
  local dir=build/ci-clang
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEREDAN_WERROR=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DVEREDAN_FUZZ=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  cmake -DBUILD_DIR="$dir" -P cmake/syntax_check_rules.cmake
  ninja -C "$dir" -f syntax_check.ninja -j "$jobs"
}

stage "clang check" clang_check
stage "sanitizer build" build build/ci-sanitize -DCMAKE_BUILD_TYPE=Debug -DVEREDAN_SANITIZE=ON -DVEREDAN_UNITY=ON
# setup.sh installs LibreOffice and poppler-utils: a test that finds either
# missing fails, naming it, instead of skipping.
VEREDAN_REQUIRE_OFFICE=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  stage "sanitizer tests" run_tests build/ci-sanitize

# Work off the window's thread, under ThreadSanitizer: one program
# (test_threads) holds the tests of long work, the document file and its lock,
# the office worker and the cancelled import; its build folder is its own, as
# ThreadSanitizer does not mix with AddressSanitizer, and it builds nothing
# else but the libraries it links. Qt is not built with the sanitizer:
# tests/tsan/suppressions.txt names the hand-overs inside Qt that it cannot
# see, each with its reason. The tests that run the real LibreOffice are left
# to the stage above.
thread_tests() {
  local dir=build/ci-tsan
  cmake -S . -B "$dir" -G Ninja -DVEREDAN_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVEREDAN_TSAN=ON -DVEREDAN_BUILD_BENCH=OFF -DVEREDAN_UNITY=ON
  cmake --build "$dir" -j "$jobs" --target test_threads
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan/suppressions.txt" \
    "$dir/tests/test_threads" --gtest_filter='-*Integration.*'
}
stage "thread tests" thread_tests
