#!/bin/sh
# job_clock.sh LOG KIND COMMAND...: runs COMMAND and appends "KIND START END OUTPUT" (seconds
# since the epoch, and the file after -o) to LOG, so that a build's compiler and linker jobs
# can be added up afterwards. The build trees use it as their compiler and linker launcher
# while MW_JOB_LOG names LOG (tools/measure/time_stages.sh sets it); a line is short enough
# to be appended in one write.
log=$1
kind=$2
shift 2
output=-
previous=
for arg in "$@"; do
  [ "$previous" = -o ] && output=$arg
  previous=$arg
done
start=$(date +%s.%N)
"$@"
status=$?
echo "$kind $start $(date +%s.%N) $output" >>"$log"
exit $status
