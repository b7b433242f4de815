#!/usr/bin/env bash
# Runs what `make test` runs, one stage at a time, and prints how long each took, so
# that the time of a whole run can be broken down.
# Usage: tools/time_stages.sh [make variables...]   (from the project's root)
set -euo pipefail
cd "$(dirname "$0")/.."
stages=(deps windows-deps web-deps test-fuzz build-windows windows test-windows web build
        test-plain test-web build-asan test-asan)
declare -A took
status=0
total_start=$(date +%s.%N)
for stage in "${stages[@]}"; do
  start=$(date +%s.%N)
  # A stage that fails is timed and marked; the stages after it still run and are timed.
  result=
  make "$@" "$stage" || { result=" (failed)"; status=1; }
  took[$stage]=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')$result
done
total=$(awk -v s="$total_start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
echo
echo "| stage | seconds |"
echo "|---|---|"
for stage in "${stages[@]}"; do echo "| $stage | ${took[$stage]} |"; done
echo "| all | $total |"
exit $status
