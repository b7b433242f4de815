#!/usr/bin/env bash
# Usage: tools/fuzz/run_fuzzers.sh SECONDS
# Builds the libFuzzer harnesses (number formatting, runtime operations) with clang,
# AddressSanitizer and UBSan in build-fuzz, then runs each for SECONDS, starting from the
# committed seed corpora, as many at once as there are cores (FUZZ_JOBS sets how many).
# New inputs collect in build-fuzz/corpus/<harness>; crashes land in build-fuzz/artifacts.
# Exits non-zero when a harness finds a crash.
set -euo pipefail
seconds=${1:?usage: tools/fuzz/run_fuzzers.sh SECONDS}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz

CC=clang CXX=clang++ cmake -S "$root/tools/fuzz" -B "$build" >/dev/null
cmake --build "$build" -j2 >/dev/null

# Each harness is one process on one core: as many run side by side as there are cores,
# each still fuzzing for SECONDS of its own. A harness's output is shown when it ends.
run_one() {
  local harness=$1 work=$build/corpus/$1
  mkdir -p "$work" "$build/artifacts"
  # -timeout turns an input that hangs into a finding (the runtime harness also has its own
  # wall-clock guard, which holds in the corpus replay too).
  "$build/${harness}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
      -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/${harness}-" "$work" "$root/tools/fuzz/corpus/$harness" \
      >"$build/$harness.log" 2>&1
}

harnesses=(format_picture text_to_number runtime_ops)
side_by_side=${FUZZ_JOBS:-$(nproc)}
declare -A pid_of
status=0
finish() {
  local harness=$1
  if wait "${pid_of[$harness]}"; then
    echo "== $harness: $seconds s"
    tail -n 20 "$build/$harness.log"
  else
    echo "== $harness: crash (see $build/artifacts)"
    cat "$build/$harness.log"
    status=1
  fi
}
running=()
for harness in "${harnesses[@]}"; do
  if [ "${#running[@]}" -ge "$side_by_side" ]; then
    finish "${running[0]}"
    running=("${running[@]:1}")
  fi
  run_one "$harness" &
  pid_of[$harness]=$!
  running+=("$harness")
done
for harness in "${running[@]}"; do finish "$harness"; done
exit $status
