#!/usr/bin/env bash
# Runs what `make test` runs, one stage at a time, in a fresh clone of HEAD (as CI does),
# and prints how long each stage took, how much of that its compiler and linker jobs took,
# and how busy it kept the machine's cores, so that the time of a whole run can be broken
# down and a stage that mostly waits can be told from one that computes.
# Usage: tools/measure/time_stages.sh [--cold] [make variables...]   (from anywhere in the project)
#   --cold  as on a new machine with the packages installed: the compiler cache and the
#           user's cache folder (FreeGLUT for Windows, the Wine prefix) start empty.
# KEEP=1 keeps the clone (and with --cold its cache folders) and prints where they are.
set -euo pipefail
cold=0
if [ "${1:-}" = --cold ]; then
  cold=1
  shift
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/measure/measure_workspace.sh"
measure_workspace mw-stages
git clone -q "$root" "$work/clone"
# The browser tests' npm packages are installed into the clone as into a new one.
if [ "$cold" = 1 ]; then
  empty_caches "$work/cache"
fi
export MW_JOB_LOG=$work/jobs.log
cd "$work/clone"

stages=(deps windows-deps web-deps test-fuzz build-windows windows test-windows web build
        test-plain test-web build-asan test-asan)
declare -A took busy compile link
# The machine's busy and total CPU time so far, in clock ticks, from /proc/stat.
cpu_ticks() { awk '/^cpu / { total = 0; for (i = 2; i <= NF; i++) total += $i; print total - $5 - $6, total }' /proc/stat; }
# The jobs of one kind in the log: how many, and their seconds added up (two jobs side by
# side count twice).
job_sum() {
  awk -v kind="$1" '$1 == kind { n++; s += $3 - $2 } END { printf "%.0f (%d)", s, n }' "$MW_JOB_LOG"
}
status=0
total_start=$(date +%s.%N)
for stage in "${stages[@]}"; do
  : >"$MW_JOB_LOG"
  start=$(date +%s.%N)
  read -r busy_start total_start_ticks < <(cpu_ticks)
  # A stage that fails is timed and marked; the stages after it still run and are timed.
  result=
  make "$@" "$stage" || { result=" (failed)"; status=1; }
  took[$stage]=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')$result
  read -r busy_end total_end_ticks < <(cpu_ticks)
  busy[$stage]=$(awk -v b=$((busy_end - busy_start)) -v t=$((total_end_ticks - total_start_ticks)) \
    'BEGIN { printf "%.0f", (t > 0 ? 100 * b / t : 0) }')
  compile[$stage]=$(job_sum compile)
  link[$stage]=$(job_sum link)
done
total=$(awk -v s="$total_start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s }')
echo
echo "$([ "$cold" = 1 ] && echo "Cold" || echo "Warm") run of $(git rev-parse --short HEAD)," \
     "$(nproc) cores. Compiling and linking: the seconds of the stage's compiler and linker" \
     "jobs added up (jobs), two side by side counting twice; the rest of a build stage is" \
     "configuring, test discovery and the like; a test stage's time is running."
echo
echo "| stage | seconds | compiling s (jobs) | linking s (jobs) | cores busy |"
echo "|---|---|---|---|---|"
for stage in "${stages[@]}"; do
  echo "| $stage | ${took[$stage]} | ${compile[$stage]} | ${link[$stage]} | ${busy[$stage]} % |"
done
echo "| all | $total | | | |"
exit $status
