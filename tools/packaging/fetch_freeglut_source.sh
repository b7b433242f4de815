#!/usr/bin/env bash
# fetch_freeglut_source.sh <dir>: unpacks Debian's freeglut source package into <dir>/src
# (once; later runs reuse it). apt reads a private sources list and keeps its package lists
# in <dir>, so the machine's apt configuration stays untouched.
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
if [ -f "$dir/src/CMakeLists.txt" ]; then exit 0; fi
# apt hands downloads to its own unprivileged user, which must be able to write here.
id _apt >/dev/null 2>&1 && chown_apt=1 || chown_apt=0
mkdir -p "$dir/lists/partial" "$dir/download"
[ "$chown_apt" = 1 ] && chown _apt "$dir/download" "$dir/lists/partial" 2>/dev/null || true
cat > "$dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt_options=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
             -o "Dir::State::Lists=$dir/lists")
apt-get "${apt_options[@]}" update -qq
(cd "$dir/download" && apt-get "${apt_options[@]}" source -qq freeglut >/dev/null)
unpacked=$(find "$dir/download" -maxdepth 1 -mindepth 1 -type d -name 'freeglut-*' | head -1)
[ -f "$unpacked/CMakeLists.txt" ] || { echo "freeglut source not unpacked" >&2; exit 1; }
rm -rf "$dir/src"
mv "$unpacked" "$dir/src"
