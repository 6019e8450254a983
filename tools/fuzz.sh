#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a while, or every target in turn (CI does, so that the
# fuzz build with clang cannot break unseen).
#   tools/fuzz.sh NAME SECONDS [libFuzzer options...]
#   tools/fuzz.sh --all SECONDS
# NAME is a file of tests/fuzz/targets/ without .cpp (tools/fuzz.sh with no argument lists them).
# Builds build-fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer, then fuzzes from the
# committed corpus tests/fuzz/corpus/NAME; inputs it finds go to build-fuzz/corpus/NAME (not to the
# committed corpus), a crash input to build-fuzz/crashes/NAME/. Keep a crash input by copying it
# into tests/fuzz/corpus/NAME/ with its fix: ./test replays it from then on.
# FUZZ_JOBS (default 1) runs that many fuzzing processes in parallel.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
targets="$root/tests/fuzz/targets"
all="$(cd "$targets" && ls *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')"
if [ $# -lt 2 ]; then
  echo "usage: tools/fuzz.sh NAME SECONDS [libFuzzer options...] | tools/fuzz.sh --all SECONDS" >&2
  echo "targets: $all" >&2
  exit 2
fi
name="$1" seconds="$2"; shift 2
if [ "$name" = "--all" ]; then
  names=($all)
  [ $# -eq 0 ] || { echo "--all takes no libFuzzer options" >&2; exit 2; }
else
  [ -f "$targets/$name.cpp" ] || { echo "no fuzz target named $name" >&2; exit 2; }
  names=("$name")
fi
case "$seconds" in ''|*[!0-9]*) echo "SECONDS must be a whole number" >&2; exit 2 ;; esac

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
build="$root/build-fuzz"
# clang 14 cannot emit the function-type check of -fsanitize=undefined in coroutines built with
# coverage ("Cannot represent a difference across sections"); that one check is left out here.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWORDGAME_FUZZ=ON \
  -DWORDGAME_BENCH=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(build_jobs)" --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
jobs="${FUZZ_JOBS:-1}"
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
for name in "${names[@]}"; do
  found="$build/corpus/$name" crashes="$build/crashes/$name"
  mkdir -p "$found" "$crashes"
  (cd "$crashes" && "$build/tests/fuzz/fuzz_$name" "$found" "$root/tests/fuzz/corpus/$name" \
    -max_total_time="$seconds" -artifact_prefix="$crashes/" -timeout=10 -rss_limit_mb=2048 "${parallel[@]}" "$@")
done
