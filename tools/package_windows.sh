#!/usr/bin/env bash
# package_windows.sh <marrowick.exe> <dist-dir>: puts the executable and the players'
# text into <dist-dir>, and both into <dist-dir>/marrowick-windows-x64.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$1
dist=$(mkdir -p "$2" && cd "$2" && pwd)
cp "$exe" "$dist/marrowick.exe"
# Players need no debugging information: it would more than double the download.
x86_64-w64-mingw32-strip "$dist/marrowick.exe"
# Windows players read the text in Notepad: lines end with CR LF.
sed 's/$/\r/' "$root/game/windows/README-Windows.txt" >"$dist/README-Windows.txt"
rm -f "$dist/marrowick-windows-x64.zip"
(cd "$dist" && zip -q -X marrowick-windows-x64.zip marrowick.exe README-Windows.txt)
