# Sourced by the measuring scripts.
# measure_process_cpu <pid> <seconds> <label>: prints the CPU time the process used over
# the next <seconds> of wall-clock time, as a share of one core.
measure_process_cpu() {
  local pid=$1 seconds=$2 label=$3 hz before after start end
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(ticks)
  end=$(date +%s.%N)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" -v label="$label" \
    'BEGIN { printf "%s: %.2f s CPU in %.2f s wall = %.1f%% of one core\n", label, t / hz, e - s, 100 * t / hz / (e - s) }'
}

# measure_thread_cpu <pid> <seconds> <label>: as measure_process_cpu, and each thread's
# share: the main thread is the window thread; the first three threads the runtime starts
# are the script, timed-event and refresh threads; the renderer's threads are summed.
measure_thread_cpu() {
  local pid=$1 seconds=$2 label=$3 hz start end dir
  hz=$(getconf CLK_TCK)
  dir=$(mktemp -d "${TMPDIR:-/tmp}/thread-cpu.XXXXXX")
  # The kernel lists a process's threads in the order they were made; thread ids alone
  # do not tell it once ids wrap around.
  snapshot() {
    local tid task
    for tid in $(ls -U /proc/"$pid"/task); do
      task=/proc/$pid/task/$tid
      # fields after the command name: utime and stime are the 12th and 13th
      sed 's/^.*) //' "$task/stat" 2>/dev/null |
        awk -v tid="$tid" -v comm="$(cat "$task/comm" 2>/dev/null)" '{ print tid, comm, $12 + $13 }' || true
    done
  }
  snapshot >"$dir/before"
  start=$(date +%s.%N)
  sleep "$seconds"
  snapshot >"$dir/after"
  end=$(date +%s.%N)
  awk -v hz="$hz" -v wall="$(echo "$end - $start" | bc)" -v label="$label" \
    -v pid="$pid" -v before="$dir/before" '
    BEGIN { while ((getline line < before) > 0) { split(line, f, " "); was[f[1]] = f[3] } }
    {
      used = $3 - ($1 in was ? was[$1] : 0); total += used
      if ($1 == pid) who = "window"
      else if ($2 ~ /^llvmpipe/) { renderer += used; next }
      else if (runtime < 3) { runtime++; who = runtime == 1 ? "script" : runtime == 2 ? "timed-event" : "refresh" }
      else if (used == 0) next
      else who = $2 "/" $1
      part[++n] = who; share[n] = used
    }
    END {
      printf "%-40s %5.1f%% of one core (", label ":", 100 * total / hz / wall
      for (i = 1; i <= n; i++) printf "%s %.1f%%, ", part[i], 100 * share[i] / hz / wall
      printf "renderer threads %.1f%%)\n", 100 * renderer / hz / wall
    }' "$dir/after"
  rm -rf "$dir"
}
