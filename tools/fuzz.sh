#!/usr/bin/env bash
# Runs each fuzz target for SECONDS seconds, starting from its seed corpus in
# fuzz/corpus/<target>/ and what earlier runs grew, and exits non-zero when
# any of them finds a crash, a sanitizer report, a leak, a hang or a failed
# property.
#
#   tools/fuzz.sh SECONDS [TARGET...]
#
# The targets are built with clang in a tree of their own (QUIBEX_FUZZ_BUILD,
# default build-fuzz), every library instrumented and under AddressSanitizer
# and UndefinedBehaviorSanitizer. New inputs that reach new code are kept in
# the cache folder QUIBEX_FUZZ_CACHE/<target>/ (default fuzz-cache/ at the
# top of the checkout, which git ignores and `make clean` leaves), never in
# the repository; a finding is written to <tree>/fuzz-findings/<target>-*,
# with the command that replays it. A finding, once fixed, goes into
# fuzz/corpus/<target>/ under a name that says what it found, and gets a
# test beside the code it was in (fuzz/corpus/README.md).
set -u
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIBEX_FUZZ_BUILD:-$root/build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
cache=${QUIBEX_FUZZ_CACHE:-$root/fuzz-cache}
case $cache in /*) ;; *) cache=$root/$cache ;; esac
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUIBEX_FUZZ=ON -DQUIBEX_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)" >"$build/fuzz-build.log" 2>&1 || {
  tail -40 "$build/fuzz-build.log"
  echo "fuzz.sh: the fuzz targets did not build (log: $build/fuzz-build.log)"
  exit 1
}

# The saver runs headless and silent; the dialogs are realised without a
# display. (The sanitizer build knows the system libraries' own leaks.)
export SDL_AUDIODRIVER=dummy QUIBEX_DIALOGS=headless QUIBEX_BACKEND=headless

failed=()
for target in "${targets[@]}"; do
  grown=$cache/$target
  findings=$build/fuzz-findings
  mkdir -p "$grown" "$findings" "$build/fuzz-logs"
  echo "fuzz.sh: $target for ${seconds}s"
  log=$build/fuzz-logs/$target.log
  # -timeout: an input that takes this long counts as a hang.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 \
    "$grown" "$root/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  /"
  if [ $rc -ne 0 ]; then
    failed+=("$target")
    grep -E 'ERROR|SUMMARY|property failed|runtime error' "$log" | head -5 | sed "s/^/  /"
    for unit in $(grep -o "Test unit written to .*" "$log" | sed 's/Test unit written to //'); do
      echo "  replay: $build/fuzz/$target $unit"
    done
    echo "  log: $log"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]}"
  exit 1
fi
echo "fuzz.sh: no findings"
