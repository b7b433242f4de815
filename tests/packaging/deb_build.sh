#!/usr/bin/env bash
# Makes the Debian package of the build into a fresh folder for the package tests.
source "$(dirname "$0")/lib.sh"
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out") >"$out/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 30 "$out/cpack.log")"
debs=("$out"/marrowick_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single marrowick_*.deb in $out"
echo "built ${debs[0]}"
