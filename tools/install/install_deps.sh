#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
set -euo pipefail
packages=(build-essential cmake ccache pkg-config python3 freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri
          libx11-dev libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
          xvfb xdotool x11-apps x11-utils imagemagick strace tmux
          desktop-file-utils appstream lintian dpkg-dev man-db)
"$(dirname "$0")/install_packages.sh" "${packages[@]}"
