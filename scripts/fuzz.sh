#!/usr/bin/env bash
# Runs every fuzz target of a KORVANE_FUZZ build for a bounded time, all at once, each on a
# working corpus of its own that starts from the committed seeds in tests/fuzz/corpus. Fails
# when any target finds a crash, a hang (an input that takes over $FUZZ_TIMEOUT s), a leak or
# a sanitizer report; the input that failed is left in <build>/artifacts/<target>/.
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_EACH]; FUZZ_FORKS processes per target (default 2).
set -uo pipefail
build="${1:?build folder}"
seconds="${2:-60}"
timeout="${FUZZ_TIMEOUT:-10}"
forks="${FUZZ_FORKS:-2}"
seeds="$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz/corpus"

names=()
pids=()
for seed_dir in "$seeds"/*/; do
  name="$(basename "$seed_dir")"
  program="$build/tests/fuzz/korvane_fuzz_$name"
  if [ ! -x "$program" ]; then
    echo "fuzz: $program is missing" >&2
    exit 1
  fi
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  # Inputs as long as what the target reads in one go: a burst of keys, a line of text, a file.
  case "$name" in
    key_decoder) max_len=128 ;;
    utf8) max_len=1024 ;;
    *) max_len=12288 ;;
  esac
  # New inputs go to the working corpus; the seeds are only read.
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$program" -fork="$forks" -max_total_time="$seconds" -timeout="$timeout" \
    -rss_limit_mb=2048 -max_len="$max_len" -artifact_prefix="$artifacts/" \
    "$work" "$seed_dir" >"$build/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  log="$build/$name.log"
  wait "${pids[$i]}"
  status=$?
  # The last progress line counts every run of every process.
  runs="$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -n 1)"
  runs="${runs:-0}"
  # A seed that fails is left out of a forked run without changing its status, but its input
  # is still written out: any input left in the artifacts fails the run too.
  found="$(find "$build/artifacts/$name" -type f | head -n 1)"
  if [ "$status" -ne 0 ] || [ -n "$found" ] || grep -q -e 'runtime error:' -e 'ERROR: AddressSanitizer' \
    -e 'ERROR: LeakSanitizer' -e 'ERROR: libFuzzer' "$log"; then
    echo "fuzz: $name FAILED (status $status); log $log, inputs in $build/artifacts/$name/"
    tail -n 40 "$log"
    failed=1
  else
    echo "fuzz: $name ok: $runs runs in $seconds s ($((runs / seconds)) runs/s, $forks processes)"
  fi
done
exit "$failed"
