#!/usr/bin/env bash
# The Debian package as a player gets it: apt-get installs it, the installed game
# (/usr/games/marrowick) opens its window under Xvfb and ends through the quit command
# with exit code 0, and apt-get purge removes it without a trace. The machine is left as
# it was found, also when a step fails: the exit trap purges the package and whatever its
# install pulled in. Needs root (apt-get); skipped otherwise, and skipped when the install
# would upgrade or remove a package, which could not be undone.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/lib.sh"
deb=$(realpath "$(ls "$1"/marrowick_*.deb)")
[ "$(id -u)" -eq 0 ] || skip "apt-get needs root"

# Two checkouts testing at once must not install and remove the package under each other.
exec 8>/var/lock/marrowick-package-test.lock
flock -w 900 8 || fail "another package test holds /var/lock/marrowick-package-test.lock"

installed() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"; }

installed marrowick && skip "marrowick is installed already; this test would not leave it as found"

added=()
# restore: purge the package and every package its install added.
restore() {
  local p to_purge=()
  for p in "${added[@]}"; do
    if installed "$p"; then to_purge+=("$p"); fi
  done
  if ((${#to_purge[@]})); then apt_get purge "${to_purge[@]}" >>"$E2E_OUT/apt.log" 2>&1; fi
}
on_exit() {
  local code=$?
  cleanup  # the game and Xvfb (tests/e2e/lib.sh)
  restore || { echo "FAIL: could not restore the installed packages: $(tail -n 20 "$E2E_OUT/apt.log")" >&2; code=1; }
  { [ "$code" -ne 0 ] && [ "$code" -ne "$SKIP" ]; } || rm -rf "$E2E_OUT"
  exit "$code"
}
trap on_exit EXIT

# What the install will change, from apt-get's dry run: it may only add packages, which the
# test then removes again; an upgrade or a removal could not be undone.
apt_get -s install "$deb" >"$E2E_OUT/apt.plan" 2>&1 || fail "apt-get cannot plan the install: $(tail -n 20 "$E2E_OUT/apt.plan")"
if grep -qE '^(Remv |Inst [^ ]+ \[)' "$E2E_OUT/apt.plan"; then
  skip "installing the package would upgrade or remove packages: $(grep -E '^(Remv|Inst)' "$E2E_OUT/apt.plan" | tr '\n' ' ')"
fi
mapfile -t added < <(awk '/^Inst / {print $2}' "$E2E_OUT/apt.plan")
grep -qx marrowick < <(printf '%s\n' "${added[@]}") || fail "apt-get does not plan to install marrowick"
# The state of each package the install adds, compared again at the end.
added_state() { local p; for p in "${added[@]}"; do echo "$p $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"; done; }
added_state >"$E2E_OUT/added.before"

# ---- install -----------------------------------------------------------------------------
apt_get install "$deb" >"$E2E_OUT/apt.log" 2>&1 || fail "apt-get install failed: $(tail -n 20 "$E2E_OUT/apt.log")"
installed marrowick || fail "marrowick is not installed after apt-get install"
mapfile -t owned < <(dpkg -L marrowick)
[ -x /usr/games/marrowick ] || fail "/usr/games/marrowick is not there"
desktop=/usr/share/applications/marrowick.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the installed $desktop"
[ "$(desktop_exec_program "$desktop")" = /usr/games/marrowick ] || fail "the menu entry does not start /usr/games/marrowick"
appstreamcli validate --no-net /usr/share/metainfo/io.github.marrowick.marrowick.metainfo.xml || \
  fail "appstreamcli rejects the installed metainfo"
[ "$(man -w 6 marrowick)" = /usr/share/man/man6/marrowick.6.gz ] || fail "man does not find marrowick(6)"

# ---- play: the installed game, from its window to the quit ending --------------------------
# The installed game's screens are waited on for up to 30 s each.
SCREEN_WAIT_SECONDS=30
start_xvfb
start_game /usr/games/marrowick
WIN=$(wait_window Untitled 30)
xdotool windowmove "$WIN" 0 0
focus_window "$WIN"
wait_screen "$WIN" intro "ruined streets of the small farming town"
xdotool key space
wait_screen "$WIN" turn "If you are stuck just type HELP."
xdotool type --delay 60 quit
xdotool key --delay 60 Return
wait_screen "$WIN" quit "Press any key to continue"
xdotool key space
expect_exit_code 0 15
kill "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""

# ---- remove: nothing of the package is left ---------------------------------------------------
apt_get purge marrowick >>"$E2E_OUT/apt.log" 2>&1 || fail "apt-get purge failed: $(tail -n 20 "$E2E_OUT/apt.log")"
! installed marrowick || fail "marrowick is still installed after apt-get purge"
[ -z "$(dpkg-query -W -f='${Package}' marrowick 2>/dev/null)" ] || fail "dpkg still knows marrowick after the purge"
for path in "${owned[@]}"; do
  [ "$path" = /. ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A folder may stay only while it holds other files or belongs to another package.
    if [ -z "$(ls -A "$path")" ] && ! dpkg -S "$path" >/dev/null 2>&1; then
      fail "the empty folder $path is left behind"
    fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is left behind"
  fi
done
[ ! -e /usr/share/doc/marrowick ] || fail "/usr/share/doc/marrowick is left behind"
restore
diff "$E2E_OUT/added.before" <(added_state) >"$E2E_OUT/added.diff" || \
  fail "packages the install added are not as they were before: $(cat "$E2E_OUT/added.diff")"
echo PASS
