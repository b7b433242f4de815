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

# thread_roles <pid> <file>: writes "<thread id> <role>" lines for the runtime's threads,
# found by the function at the bottom of each thread's stack (gdb attaches for a moment).
# Without gdb the file stays empty and measure_thread_cpu goes by the order of creation.
thread_roles() {
  local pid=$1 file=$2
  : >"$file"
  command -v gdb >/dev/null || return 0
  gdb -q -p "$pid" -batch -ex "thread apply all bt" 2>/dev/null | awk -v pid="$pid" '
    /^Thread [0-9]+ .*LWP [0-9]+/ { match($0, /LWP [0-9]+/); lwp = substr($0, RSTART + 4, RLENGTH - 4); next }
    /script_thread_entry/ { role[lwp] = "script" }
    /event_timer_thread_main/ { role[lwp] = "timed-event" }
    /refresh_thread_main|run_refresh_loop/ { role[lwp] = "refresh" }
    /run_fault_reporter/ { role[lwp] = "fault-reporter" }
    END { role[pid] = "window"; for (t in role) print t, role[t] }' >"$file" || true
}

# measure_thread_cpu <pid> <seconds> <label> [roles file]: as measure_process_cpu, and
# each thread's share, by the roles file when given (see thread_roles), else the main
# thread is the window thread and the first three threads the runtime starts are the
# script, timed-event and refresh threads; the renderer's threads are summed. CPU time
# comes from schedstat, in nanoseconds: the tick counts of stat are too coarse for
# threads that use a few milliseconds a second.
# A second line gives the wake-ups over the same time: voluntary context switches (a
# thread that sleeps, or waits for the X server's answer, and is woken again) per second,
# of the whole process and of each thread. A laptop's battery pays for each of them, not
# only for the processor time.
measure_thread_cpu() {
  local pid=$1 seconds=$2 label=$3 roles=${4:-/dev/null} hz=1000000000 start end dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/thread-cpu.XXXXXX")
  # The kernel lists a process's threads in the order they were made; thread ids alone
  # do not tell it once ids wrap around.
  snapshot() {
    local tid task
    for tid in $(ls -U /proc/"$pid"/task); do
      task=/proc/$pid/task/$tid
      # the first field is the time spent on a processor; then the voluntary switches
      awk -v tid="$tid" -v comm="$(cat "$task/comm" 2>/dev/null | tr -d ' ')" \
        -v switches="$(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status" 2>/dev/null)" \
        '{ print tid, comm, $1, (switches == "" ? 0 : switches) }' \
        "$task/schedstat" 2>/dev/null || true
    done
  }
  snapshot >"$dir/before"
  start=$(date +%s.%N)
  sleep "$seconds"
  snapshot >"$dir/after"
  end=$(date +%s.%N)
  awk -v hz="$hz" -v wall="$(echo "$end - $start" | bc)" -v label="$label" \
    -v pid="$pid" -v before="$dir/before" -v roles="$roles" '
    BEGIN {
      while ((getline line < before) > 0) { split(line, f, " "); was[f[1]] = f[3]; woke[f[1]] = f[4] }
      while ((getline line < roles) > 0) { split(line, f, " "); role[f[1]] = f[2]; known++ }
    }
    {
      used = $3 - ($1 in was ? was[$1] : 0); total += used
      wakes = $4 - ($1 in woke ? woke[$1] : 0); all_wakes += wakes
      if ($1 in role) who = role[$1]
      else if (known > 0 && $2 !~ /^llvmpipe/) { if (used == 0 && wakes == 0) next; who = $2 "/" $1 }
      else if ($1 == pid) who = "window"
      else if ($2 ~ /^llvmpipe/) { renderer += used; renderer_wakes += wakes; next }
      else if (runtime < 3) { runtime++; who = runtime == 1 ? "script" : runtime == 2 ? "timed-event" : "refresh" }
      else if (used == 0 && wakes == 0) next
      else who = $2 "/" $1
      part[++n] = who; share[n] = used; woken[n] = wakes
    }
    END {
      printf "%-40s %5.1f%% of one core (", label ":", 100 * total / hz / wall
      for (i = 1; i <= n; i++) printf "%s %.1f%%, ", part[i], 100 * share[i] / hz / wall
      printf "renderer threads %.1f%%)\n", 100 * renderer / hz / wall
      printf "%-40s %5.0f wake-ups a second (", "", all_wakes / wall
      for (i = 1; i <= n; i++) printf "%s %.0f, ", part[i], woken[i] / wall
      printf "renderer threads %.0f)\n", renderer_wakes / wall
    }' "$dir/after"
  rm -rf "$dir"
}
