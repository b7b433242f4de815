#!/usr/bin/env bash
# Installs what the browser build and its tests need, when missing: Debian's emscripten
# (with the acorn module it loads, in /usr/share/nodejs), Debian's chromium and
# firefox-esr for the browser tests, zip for the page's archive, python3 for serving the
# page locally and for the notices; then the test driver from the npm registry, as the
# lock file names it (puppeteer-core, which downloads no browser).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
packages=(emscripten node-acorn chromium firefox-esr zip python3 dpkg-dev)
# npm comes with some Node.js builds; Debian's own Node.js has it as a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)
"$here/install_packages.sh" --no-install-recommends "${packages[@]}"
web_tests="$here/../../tests/web"
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
