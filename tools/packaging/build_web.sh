#!/usr/bin/env bash
# build_web.sh <web-build-dir> <dist-dir>: builds the browser build with Debian's
# emscripten in <web-build-dir> (a tree of its own, apart from the plain CMake build) and
# puts the page into <dist-dir>/web and the same files into <dist-dir>/marrowick-web.zip.
# The test page (the game with the tests' hooks) stays in <web-build-dir>/test-page.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
dist=$(mkdir -p "$2" && cd "$2" && pwd)
jobs=${JOBS:-2}
# Debian keeps the acorn module emscripten loads where this Node.js does not look.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# The game, the tests' page and the number tests that run under Node.js.
cmake --build "$build" -j "$jobs"

page=$root/runtime/frontend/web/page
# page_folder <folder> <program-dir>: the page's files and the program beside them. The
# page asks for each file with the build's mark (the start of a hash of them all), so a
# cache that holds an older release never mixes its files with this one's.
page_folder() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$page/index.html" "$page/marrowick.css" "$page/marrowick-page.js" \
     "$page/service-worker.js" "$1/"
  cp "$2/marrowick.js" "$2/marrowick.wasm" "$2/marrowick.worker.js" "$1/"
  local mark
  mark=$(cd "$1" && cat index.html marrowick.css marrowick-page.js service-worker.js marrowick.js \
           marrowick.wasm marrowick.worker.js | sha256sum | cut -c1-12)
  sed -i "s/@BUILD@/$mark/g" "$1/index.html" "$1/marrowick-page.js"
}
page_folder "$dist/web" "$build/game"
"$root/tools/packaging/gather_notices.sh" --platform web "$dist/web/THIRD-PARTY-NOTICES.txt"
cp "$root/LICENSE" "$dist/web/LICENSE.txt"
page_folder "$build/test-page" "$build/game/test-page"
rm -f "$dist/marrowick-web.zip"
(cd "$dist" && zip -q -X -r marrowick-web.zip web)
echo "The page: $dist/web (make serve-web serves it); the archive: $dist/marrowick-web.zip"
