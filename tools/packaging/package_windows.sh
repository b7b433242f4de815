#!/usr/bin/env bash
# package_windows.sh <marrowick.exe> <dist-dir> <freeglut-source>: puts the executable,
# the console program marrowick-text.exe built beside it, the players' text and the
# notices of the libraries built into the executables into <dist-dir>, and the four into
# <dist-dir>/marrowick-windows-x64.zip. <freeglut-source> is
# the FreeGLUT source the executable was built with (<windows-build>/deps/freeglut-source/src,
# see tools/packaging/build_freeglut_windows.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1
text_exe=$(dirname "$exe")/marrowick-text.exe
dist=$(mkdir -p "$2" && cd "$2" && pwd)
freeglut_source=$3
# A run that stops half-way leaves no zip of an earlier run behind to be taken for its own.
rm -f "$dist/marrowick-windows-x64.zip" "$dist/THIRD-PARTY-NOTICES.txt"
cp "$exe" "$dist/marrowick.exe"
cp "$text_exe" "$dist/marrowick-text.exe"
# Players need no debugging information: it would more than double the download.
x86_64-w64-mingw32-strip "$dist/marrowick.exe" "$dist/marrowick-text.exe"
# Windows players read the texts in Notepad: lines end with CR LF.
crlf() { sed 's/$/\r/' "$1" >"$2"; }
crlf "$root/game/windows/README-Windows.txt" "$dist/README-Windows.txt"
notices=$(mktemp)
trap 'rm -f "$notices"' EXIT
"$root/tools/packaging/gather_notices.sh" --platform windows --freeglut-source "$freeglut_source" "$notices"
crlf "$notices" "$dist/THIRD-PARTY-NOTICES.txt"
(cd "$dist" && zip -q -X marrowick-windows-x64.zip marrowick.exe marrowick-text.exe README-Windows.txt \
  THIRD-PARTY-NOTICES.txt)
