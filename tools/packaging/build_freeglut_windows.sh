#!/usr/bin/env bash
# build_freeglut_windows.sh <deps-dir>: builds FreeGLUT from Debian's source package as a
# static mingw-w64 library, installed under <deps-dir>/freeglut. Kept between runs: a
# second call with the library in place does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/freeglut
if [ -f "$prefix/lib/libfreeglut_static.a" ]; then exit 0; fi

# A build of the same FreeGLUT with the same toolchain and these same steps is kept in the
# user's cache folder, with the sources it came from (the notices are read from them), so
# a new build tree takes it from there instead of fetching and building it again.
key=$( { dpkg-query -W -f='${Version}' freeglut3-dev 2>/dev/null || true
         x86_64-w64-mingw32-gcc-posix --version 2>/dev/null | head -1
         cat "$0" "$root/tools/packaging/fetch_freeglut_source.sh" "$root/cmake/mingw-w64-x86_64.cmake"
       } | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marrowick/freeglut-windows-$key
if [ -f "$cache/freeglut/lib/libfreeglut_static.a" ] && [ -f "$cache/src/CMakeLists.txt" ]; then
  mkdir -p "$deps/freeglut-source"
  cp -a "$cache/freeglut" "$deps/" && cp -a "$cache/src" "$deps/freeglut-source/" && exit 0
  rm -rf "$prefix" "$deps/freeglut-source/src"
fi

"$root/tools/packaging/fetch_freeglut_source.sh" "$deps/freeglut-source"
# A second clone builds it from the compiler cache: paths are made relative to the deps
# folder, so clones share entries.
launcher=()
if command -v ccache >/dev/null; then
  launcher=("-DCMAKE_C_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=$deps;CCACHE_NOHASHDIR=1;ccache")
fi
cmake -S "$deps/freeglut-source/src" -B "$deps/freeglut-build" "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
  -DFREEGLUT_BUILD_DEMOS=OFF >/dev/null
cmake --build "$deps/freeglut-build" -j 2 >/dev/null
cmake --install "$deps/freeglut-build" >/dev/null
[ -f "$prefix/lib/libfreeglut_static.a" ] || { echo "FreeGLUT static library missing" >&2; exit 1; }

# Kept for the next build tree; a cache folder that cannot be written only costs that.
if mkdir -p "$(dirname "$cache")" 2>/dev/null; then
  rm -rf "$cache.new.$$"
  if mkdir "$cache.new.$$" && cp -a "$prefix" "$cache.new.$$/" &&
     cp -a "$deps/freeglut-source/src" "$cache.new.$$/"; then
    rm -rf "$cache" && mv "$cache.new.$$" "$cache" || true
  fi
  rm -rf "$cache.new.$$"
fi
