#!/usr/bin/env bash
# Times `make test` as CI runs it (CI=true bash .ci/run in a fresh clone of HEAD), N times
# (default 3), each in a clone of its own. With --cold each run starts as on a new machine
# with the packages installed: the compiler cache and the user's cache folder (FreeGLUT for
# Windows, the Wine prefix) empty; without it they are the machine's own, as in CI.
# Usage: tools/measure/time_make_test.sh [--cold] [N]      KEEP=1 keeps the clones and logs.
set -euo pipefail
cold=0
if [ "${1:-}" = --cold ]; then
  cold=1
  shift
fi
runs=${1:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/measure/measure_workspace.sh"
measure_workspace mw-test
status=0
for run in $(seq 1 "$runs"); do
  clone=$work/clone$run
  git clone -q "$root" "$clone"
  if [ "$cold" = 1 ]; then
    empty_caches "$work/cache$run"
  fi
  start=$(date +%s.%N)
  result=passed
  (cd "$clone" && CI=true bash .ci/run) >"$work/run$run.log" 2>&1 || { result=FAILED; status=1; }
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
  echo "run $run ($([ "$cold" = 1 ] && echo cold || echo warm)): $seconds s, $result" \
       "(log: $work/run$run.log)"
  if [ "$result" = FAILED ]; then
    grep -E "\*\*\*Failed|\(Failed\)|FAIL:|Error [0-9]" "$work/run$run.log" | head -20 >&2 || true
    KEEP=1
  fi
  # A cold run's caches are its own: removed, so that the disk holds one at a time.
  if [ "${KEEP:-0}" != 1 ]; then rm -rf "$clone" "$work/cache$run"; fi
done
exit $status
