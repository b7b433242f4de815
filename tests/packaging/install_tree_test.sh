#!/usr/bin/env bash
# cmake --install from the build tree into the Debian prefix, into a prefix with spaces
# and shell characters in its path, and again over an earlier install: each time every
# file is in place and nothing else, the desktop entry and the metainfo pass their
# validators, the entry starts the installed game, the icons have their folders' sizes
# and the manual page formats without a warning.
source "$(dirname "$0")/lib.sh"
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

for prefix in /usr '/opt/Marrowick Games $HOME (100%)'; do
  root="$work/root$prefix"
  for round in first again; do
    DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || \
      fail "install into $prefix ($round) failed: $(cat "$work/install.log")"
    check_installed_tree "$root" "$prefix"
  done
done
echo PASS
