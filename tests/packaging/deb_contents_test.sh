#!/usr/bin/env bash
# The Debian package: a games package whose Depends name the libraries the game links
# (FreeGLUT, OpenGL, X11), whose files are the install tree under /usr and pass the same
# checks as an install, and on which lintian finds no error.
source "$(dirname "$0")/lib.sh"
deb=$(ls "$1"/marrowick_*.deb)
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ "$(dpkg-deb -f "$deb" Package)" = marrowick ] || fail "the package is not called marrowick"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for library in 'libglut[0-9.]*' 'libx11-6' 'libgl1|libopengl0|libglx0'; do
  grep -qE "(^|, )($library)( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
[ "$(ls -A "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls -A "$work/root")"
check_installed_tree "$work/root/usr" /usr

lintian --fail-on error --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 || \
  fail "lintian finds errors: $(cat "$work/lintian.log")"
cat "$work/lintian.log"
echo PASS
