#!/usr/bin/env bash
# An install into a prefix the installing user may not write to stops with a clear message
# before it copies anything: into a locked folder, into a prefix whose share folder alone
# is locked (the games folder could have been made, and must not be), and, for root, onto
# a read-only file system. The same user's check passes on a prefix it owns.
source "$(dirname "$0")/lib.sh"
build=$1
source_dir=$2
check_script="$source_dir/packaging/linux/check_install_prefix.cmake"
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-refused.XXXXXX")
chmod 755 "$work"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

# Root may write anywhere, so root runs the installs as an ordinary user.
if [ "$(id -u)" -eq 0 ]; then
  player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  give_to_player() { chown nobody:nogroup "$@"; }
else
  player=()
  give_to_player() { :; }
fi

# expect_refused <prefix> <what>: the install fails with the clear message.
expect_refused() {
  local prefix=$1 what=$2 out
  if out=$("${player[@]}" cmake --install "$build" --prefix "$prefix" 2>&1); then
    fail "the install $what succeeded"
  fi
  grep -qF "cannot install into \"$prefix\": no permission to write in" <<<"$out" || \
    fail "the install $what failed without the clear message: $out"
  grep -qF "Nothing was installed." <<<"$out" || fail "the refusal $what does not say nothing was installed"
}

# expect_untouched <folder> [entries it held before...]: nothing new in it.
expect_untouched() {
  local folder=$1
  shift
  local found expected
  found=$(cd "$folder" && find . -mindepth 1 | LC_ALL=C sort)
  expected=$(for e in "$@"; do echo "./$e"; done | LC_ALL=C sort)
  [ "$found" = "$expected" ] || fail "a refused install left files in $folder: $found"
}

# ---- a prefix inside a folder the player may not write to --------------------------------
mkdir "$work/locked"
chmod 555 "$work/locked"
expect_refused "$work/locked/marrowick" "into a locked folder"
expect_untouched "$work/locked"

# ---- a prefix the player owns, but whose share folder is locked ---------------------------
mkdir -p "$work/half/share"
give_to_player "$work/half"
chmod 555 "$work/half/share"
expect_refused "$work/half" "into a prefix with a locked share folder"
expect_untouched "$work/half" share

# ---- the check passes for the same player on a prefix it owns ------------------------------
mkdir "$work/owned"
give_to_player "$work/owned"
"${player[@]}" cmake -DCMAKE_INSTALL_PREFIX="$work/owned" \
  "-DMW_INSTALL_DIRS=games;share/applications;share/man/man6" -P "$check_script" || \
  fail "the check refuses a prefix the player owns"
expect_untouched "$work/owned"

# ---- a relative prefix is refused too: the desktop entry needs the game's full path --------
if out=$(cmake -DCMAKE_INSTALL_PREFIX=relative/prefix -DMW_INSTALL_DIRS=games -P "$check_script" 2>&1); then
  fail "the check accepts a relative prefix"
fi
grep -qF "must be an absolute path" <<<"$out" || fail "no clear message for a relative prefix: $out"

# ---- root onto a read-only file system --------------------------------------------------
if [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2>/dev/null; then
  mkdir "$work/readonly"
  WORK=$work BUILD=$build unshare -m --propagation private bash -c '
    set -e
    mount -t tmpfs -o ro,size=1m marrowick-test "$WORK/readonly"
    if cmake --install "$BUILD" --prefix "$WORK/readonly/usr" >"$WORK/ro.log" 2>&1; then exit 3; fi
    [ -z "$(ls -A "$WORK/readonly")" ] || exit 4
    grep -qF "no permission to write in" "$WORK/ro.log" || exit 5
  ' || fail "root's install onto a read-only file system was not refused cleanly (code $?): $(cat "$work/ro.log")"
  expect_untouched "$work/readonly"
fi
echo PASS
