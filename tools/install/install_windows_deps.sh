#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its Wine tests need, when missing:
# the mingw-w64 cross compiler (posix threads), Wine, zip, and python3 for the notices of
# the libraries built into the executable (tools/packaging/gather_notices.sh). FreeGLUT's
# source comes from Debian separately (tools/packaging/fetch_freeglut_source.sh), without
# touching the apt setup.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          mingw-w64-x86-64-dev wine wine64 zip dpkg-dev python3 googletest xvfb xdotool)
"$(dirname "$0")/install_packages.sh" --no-install-recommends "${packages[@]}"
