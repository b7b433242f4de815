#!/usr/bin/env bash
# Closes the Windows executable under Wine again and again, the way a player does: the
# exe started on a private Xvfb, its window up and drawing, the close button's request
# sent. Every run must end within the bound, with exit code 0. A run that does not end
# is counted and its Wine processes stopped before the next run starts.
# Usage: tools/wine/wine_exit_runs.sh <marrowick.exe> <send_close> [runs] [seconds per exit]
# The Wine prefix is MW_WINEPREFIX, or a fresh one of this run's own.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe=${1:?marrowick.exe}
SEND_CLOSE=${2:?send_close binary}
runs=${3:-200}
limit=${4:-30}
if [ ! -f "$exe" ]; then
  echo "SKIP: $exe is missing (make windows builds it)"
  exit 77
fi
source "$here/../../tests/e2e/lib.sh"
export MW_WINEPREFIX=${MW_WINEPREFIX:-$E2E_OUT/wine-prefix}

stop_wine() {
  WINEPREFIX=$MW_WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$MW_WINEPREFIX wineserver -w 2>/dev/null || true
}
trap 'stop_wine; cleanup' EXIT

game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }

start_xvfb
"$here/wine_run.sh" cmd /c exit 0 >/dev/null 2>&1 || fail "Wine does not start"

ended_zero=0
ended_other=0
hung=0
for run in $(seq 1 "$runs"); do
  start_game "$here/wine_run.sh" "$exe"
  send_close "$(wait_window Untitled 60)"
  if until_true "$limit" game_ended; then
    set +e
    wait "$GAME_PID"
    code=$?
    set -e
    if [ "$code" -eq 0 ]; then
      ended_zero=$((ended_zero + 1))
    else
      ended_other=$((ended_other + 1))
      echo "run $run: exit code $code"
    fi
  else
    hung=$((hung + 1))
    echo "run $run: still running ${limit}s after the close request"
    stop_wine
    wait "$GAME_PID" 2>/dev/null || true
  fi
  GAME_PID=""
done
echo "runs: $runs; ended with 0: $ended_zero; ended with another code: $ended_other;" \
  "did not end within ${limit}s: $hung"
[ "$ended_zero" -eq "$runs" ]
