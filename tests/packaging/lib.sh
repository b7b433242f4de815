# Helpers shared by the packaging tests. Source this file from a test script.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Exit code that ctest reports as a skipped test (SKIP_RETURN_CODE).
SKIP=77
skip() {
  echo "SKIP: $*"
  exit "$SKIP"
}

# png_sizes <file>...: prints "<width>x<height>" from each PNG header, one a line.
png_sizes() {
  python3 - "$@" <<'PY'
import struct, sys
for path in sys.argv[1:]:
    data = open(path, "rb").read(24)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("not a PNG file: " + path)
    print("%dx%d" % struct.unpack(">II", data[16:24]))
PY
}

# desktop_exec_program <desktop file>: the program its Exec line starts, unquoted as a
# desktop environment does: string escapes first, then double quotes with backslash
# escapes, and %% for a percent sign.
desktop_exec_program() {
  python3 - "$1" <<'PY'
import sys
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("Exec="):
        value = line[5:].rstrip("\n").replace("\\\\", "\\")
        break
else:
    sys.exit("no Exec line in " + sys.argv[1])
program, quoted, i = "", False, 0
while i < len(value):
    c = value[i]
    if c == '"':
        quoted = not quoted
    elif c == "\\" and quoted:
        i += 1
        program += value[i]
    elif c == "%":
        i += 1
        program += value[i] if value[i] == "%" else ""
    elif c == " " and not quoted:
        break
    else:
        program += c
    i += 1
print(program)
PY
}

# The files an install puts under its prefix, one path a line, sorted.
expected_files() {
  local size
  {
    echo games/marrowick
    echo share/applications/marrowick.desktop
    echo share/doc/marrowick/changelog.gz
    echo share/doc/marrowick/copyright
    echo share/man/man6/marrowick.6.gz
    echo share/metainfo/io.github.marrowick.marrowick.metainfo.xml
    for size in 16 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x${size}/apps/marrowick.png"
    done
  } | LC_ALL=C sort
}

# check_installed_tree <root of the installed prefix> <prefix as installed>: every file in
# place and nothing else, the desktop entry and metainfo valid (the metainfo with the MIT
# licence), the entry starting the installed game, the icons at their folders' sizes, the
# manual page clean.
check_installed_tree() {
  local root=$1 prefix=$2 found size program man_warnings
  found=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$(expected_files)" ] || \
    fail "installed files under $prefix differ: $(diff <(expected_files) <(echo "$found") || true)"

  desktop-file-validate "$root/share/applications/marrowick.desktop" || \
    fail "desktop-file-validate rejects the desktop entry of $prefix"
  grep -qx 'Categories=Game;AdventureGame;' "$root/share/applications/marrowick.desktop" || \
    fail "the desktop entry is not in Game;AdventureGame;"
  # The game window's class, so that a shell shows the entry's icon and name for it.
  grep -qx 'StartupWMClass=marrowick' "$root/share/applications/marrowick.desktop" || \
    fail "the desktop entry does not name the window's class marrowick"
  program=$(desktop_exec_program "$root/share/applications/marrowick.desktop")
  [ "$program" = "$prefix/games/marrowick" ] || fail "Exec starts \"$program\", not the game in $prefix"
  [ -x "$root/games/marrowick" ] || fail "the game in $prefix is not executable"

  appstreamcli validate --no-net "$root/share/metainfo/io.github.marrowick.marrowick.metainfo.xml" || \
    fail "appstreamcli rejects the metainfo of $prefix"
  grep -qF '<project_license>MIT</project_license>' "$root/share/metainfo/io.github.marrowick.marrowick.metainfo.xml" || \
    fail "the metainfo of $prefix does not give the MIT licence"

  local icons=() sizes=()
  for size in 16 32 48 64 128 256; do
    icons+=("$root/share/icons/hicolor/${size}x${size}/apps/marrowick.png")
    sizes+=("${size}x${size}")
  done
  [ "$(png_sizes "${icons[@]}")" = "$(printf '%s\n' "${sizes[@]}")" ] || \
    fail "an icon's size differs from its folder's: $(png_sizes "${icons[@]}" | tr '\n' ' ')"

  man_warnings=$(zcat "$root/share/man/man6/marrowick.6.gz" | groff -man -ww -z 2>&1)
  [ -z "$man_warnings" ] || fail "the manual page has formatting warnings: $man_warnings"
  lexgrog "$root/share/man/man6/marrowick.6.gz" >/dev/null || fail "the manual page has no NAME line man can index"
}
