#!/usr/bin/env bash
# The game built with the text front ends alone and without the tests, as a server or a
# container gets it: it links no X11, OpenGL or toolkit library, and plays without a
# display.
#   text_only_build_test.sh <source tree> <build tree to use>
set -euo pipefail
source_dir=$1 build_dir=$2
mkdir -p "$build_dir"
log=$build_dir/test.log

# X11 and OpenGL may not even be looked for: a machine without them must configure.
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DMW_FRONTENDS=terminal;plain" -DMW_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON >"$log" 2>&1 ||
  { cat "$log"; exit 1; }
if grep -q '^GLUT_LIB:' "$build_dir/CMakeCache.txt"; then
  echo "FAIL: the text-only configure looked for the toolkit"
  exit 1
fi
cmake --build "$build_dir" --target marrowick -j 2 >>"$log" 2>&1 ||
  { tail -40 "$log"; exit 1; }
game=$build_dir/game/marrowick

needed=$(readelf -d "$game" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
echo "needed: $(echo $needed)"
[[ -n $needed ]] || { echo "FAIL: readelf shows no NEEDED entry"; exit 1; }
if grep -Ei '^lib(X|xcb|GL|glut|EGL|OpenGL)' <<<"$needed"; then
  echo "FAIL: the text-only game links a display library"
  exit 1
fi

# No display, no X libraries: it plays its introduction on a pipe and ends cleanly.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$game" --plain </dev/null)
grep -q 'Marrowick,' <<<"$out" || { echo "FAIL: no introduction:"; echo "$out"; exit 1; }
# The default front end here is the terminal; without one it names the other.
if env -u DISPLAY "$game" </dev/null >/dev/null 2>"$build_dir/test.err"; then
  echo "FAIL: --terminal started without a terminal"
  exit 1
fi
grep -q -- '--plain' "$build_dir/test.err" || { echo "FAIL: no hint:"; cat "$build_dir/test.err"; exit 1; }
echo PASS
