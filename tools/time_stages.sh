#!/usr/bin/env bash
# Runs what `make test` runs, one stage at a time, and prints how long each took and how
# busy it kept the machine's cores, so that the time of a whole run can be broken down
# and a stage that mostly waits can be told from one that computes.
# Usage: tools/time_stages.sh [make variables...]   (from the project's root)
set -euo pipefail
cd "$(dirname "$0")/.."
stages=(deps windows-deps web-deps test-fuzz build-windows windows test-windows web build
        test-plain test-web build-asan test-asan)
declare -A took busy
# The machine's busy and total CPU time so far, in clock ticks, from /proc/stat.
cpu_ticks() { awk '/^cpu / { total = 0; for (i = 2; i <= NF; i++) total += $i; print total - $5 - $6, total }' /proc/stat; }
status=0
total_start=$(date +%s.%N)
for stage in "${stages[@]}"; do
  start=$(date +%s.%N)
  read -r busy_start total_start_ticks < <(cpu_ticks)
  # A stage that fails is timed and marked; the stages after it still run and are timed.
  result=
  make "$@" "$stage" || { result=" (failed)"; status=1; }
  took[$stage]=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')$result
  read -r busy_end total_end_ticks < <(cpu_ticks)
  busy[$stage]=$(awk -v b=$((busy_end - busy_start)) -v t=$((total_end_ticks - total_start_ticks)) \
    'BEGIN { printf "%.0f", (t > 0 ? 100 * b / t : 0) }')
done
total=$(awk -v s="$total_start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
echo
echo "| stage | seconds | cores busy |"
echo "|---|---|---|"
for stage in "${stages[@]}"; do echo "| $stage | ${took[$stage]} | ${busy[$stage]} % |"; done
echo "| all | $total | |"
exit $status
