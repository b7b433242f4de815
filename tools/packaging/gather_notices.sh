#!/usr/bin/env bash
# gather_notices.sh --platform windows --freeglut-source <dir> [--compiler <c++>] <output>
#
# Writes the notices of the third-party code a platform's build puts into the game, taken
# from the licence files on this machine, so that they follow the versions we build with:
# the Debian copyright files of the packages whose libraries the compiler links (asked of
# the compiler and of dpkg, not assumed), and the licence of the FreeGLUT source the build
# compiles (<dir> holds Debian's unpacked freeglut source package). Lines end with LF.
#
# A missing file, package or licence text stops it with a message, and <output> is
# written only when every section is complete.
#
# A platform is an intro and a list of sections (windows_sections, web_sections below),
# chosen by the case at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "gather_notices: $*" >&2
  exit 1
}

platform=""
freeglut_source=""
compiler=x86_64-w64-mingw32-g++-posix
output=""
while (($#)); do
  case $1 in
    --platform) platform=${2:?}; shift 2 ;;
    --freeglut-source) freeglut_source=${2:?}; shift 2 ;;
    --compiler) compiler=${2:?}; shift 2 ;;
    -*) fail "unknown option $1" ;;
    *) [ -z "$output" ] || fail "more than one output given"; output=$1; shift ;;
  esac
done
[ -n "$output" ] || fail "no output file given"

need_file() {
  [ -f "$1" ] || fail "$1 is missing: it holds the licence of $2"
}

# library_package <library>: the Debian package of the file the compiler links for it.
library_package() {
  local path real package
  path=$("$compiler" -print-file-name="$1") || fail "$compiler does not run"
  # A library the compiler cannot find comes back as its bare name.
  [ "$path" != "$1" ] || fail "$compiler links no $1"
  real=$(realpath -- "$path")
  package=$(dpkg-query -S "$real" 2>/dev/null | head -n 1 | cut -d: -f1) || true
  [ -n "$package" ] || fail "no Debian package holds $real ($1)"
  echo "$package"
}

package_copyright() {
  need_file "/usr/share/doc/$1/copyright" "the package $1"
  echo "/usr/share/doc/$1/copyright"
}

package_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || fail "the package $1 is not installed"
}

heading() {
  echo
  echo
  echo "$1"
  printf '%s\n' "${1//?/=}"
  echo
}

verbatim_file() {
  cat -- "$1"
}

# dep5_stanzas <copyright file> --include ... [--exclude ...]: see tools/packaging/dep5_stanzas.py.
dep5_stanzas() {
  python3 "$root/tools/packaging/dep5_stanzas.py" "$@" || fail "no complete notice in $1"
}

# gcc_exception <copyright file>: the text of the GCC Runtime Library Exception, from its
# title to the two empty lines that end it in GCC's copyright file.
gcc_exception() {
  local text
  text=$(awk '
    /^GCC RUNTIME LIBRARY EXCEPTION$/ { inside = 1 }
    !inside { next }
    /^[[:space:]]*$/ { if (++blank == 2) exit; next }
    { while (blank > 0) { print ""; blank-- } print }
  ' "$1")
  grep -q '^1\. Grant of Additional Permission' <<<"$text" || \
    fail "$1 holds no complete GCC Runtime Library Exception"
  printf '%s\n' "$text"
}

# ---- Windows: marrowick.exe, linked statically with mingw-w64 ------------------------------

windows_intro() {
  cat <<'TEXT'
Third-party notices for marrowick.exe
=====================================

marrowick.exe has the following libraries built into it. Their licences ask
that these notices come with every copy. Marrowick itself is under the MIT
licence.
TEXT
}

freeglut_section() {
  local source=$freeglut_source version
  [ -n "$source" ] || fail "no FreeGLUT source given (--freeglut-source)"
  need_file "$source/COPYING" "FreeGLUT"
  need_file "$source/debian/changelog" "FreeGLUT (its version)"
  version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version) || \
    fail "cannot read FreeGLUT's version from $source/debian/changelog"
  heading "FreeGLUT"
  echo "The window toolkit, built from Debian's freeglut source package $version."
  echo "Its licence, from the source's COPYING file:"
  echo
  verbatim_file "$source/COPYING"
  freeglut_source_notices "$source"
}

# The Windows build compiles the common sources and those of the mswin and util folders.
# COPYING covers the files without a notice of their own; the others name their holders,
# and a file under a licence other than COPYING's carries that licence in its header.
freeglut_source_notices() {
  local files=("$1"/src/*.c "$1"/src/mswin/*.c "$1"/src/util/*.c) file
  local notice='^[[:space:]/*]*(Portions )?[Cc]opyright (\([cC]\)|[0-9])'
  [ -f "${files[0]}" ] || fail "$1/src holds no FreeGLUT sources"
  echo
  echo "The copyright notices in the FreeGLUT source files built into marrowick.exe:"
  echo
  grep -h -E "$notice" "${files[@]}" | sed -E 's/^[[:space:]/*]*//; s/[[:space:]]+$//' | LC_ALL=C sort -u
  for file in "${files[@]}"; do
    if grep -q -E "$notice" "$file" && ! grep -q 'Permission is hereby granted' "$file"; then
      echo
      echo "The notice of ${file#"$1"/}, under a licence of its own:"
      header_comment "$file"
    fi
  done
}

# header_comment <C file>: its first comment block that holds a copyright line.
header_comment() {
  awk '
    /\/\*/ { inside = 1; block = "" }
    inside { block = block $0 "\n" }
    inside && /\*\// { inside = 0; if (block ~ /[Cc]opyright/) { printf "%s", block; found = 1; exit } }
    END { exit !found }
  ' "$1" || fail "no copyright comment found in $1"
}

mingw_runtime_section() {
  local package copyright version
  package=$(library_package libmingwex.a)
  copyright=$(package_copyright "$package")
  version=$(package_version "$package")
  heading "mingw-w64 runtime"
  echo "The C runtime start-up and support code of mingw-w64, from Debian's package"
  echo "$package, version $version. The parts of its copyright file"
  echo "($copyright) that cover it:"
  echo
  # Profiling support and the test cases are not linked into the game.
  dep5_stanzas "$copyright" --include '*' mingw-w64-crt/ \
    --exclude mingw-w64-crt/profile/ mingw-w64-crt/testcases/
}

winpthreads_section() {
  local package copyright version
  package=$(library_package libwinpthread.a)
  copyright=$(package_copyright "$package")
  version=$(package_version "$package")
  heading "winpthreads"
  echo "The POSIX threads library of mingw-w64 that the C++ threads run on, from"
  echo "Debian's package $package, version $version. The parts of its"
  echo "copyright file ($copyright) that cover it:"
  echo
  dep5_stanzas "$copyright" --include mingw-w64-libraries/winpthreads/ \
    --exclude mingw-w64-libraries/winpthreads/tests_pthread/
}

gcc_runtime_section() {
  local package copyright version libgcc_copyright
  package=$(library_package libstdc++.a)
  copyright=$(package_copyright "$package")
  version=$(package_version "$package")
  # libgcc comes with the same compiler; its package must carry the same exception.
  libgcc_copyright=$(package_copyright "$(library_package libgcc.a)")
  gcc_exception "$libgcc_copyright" >/dev/null
  heading "GCC runtime libraries: libstdc++ and libgcc"
  echo "Parts of GCC's libstdc++ and libgcc are built into marrowick.exe. They are"
  echo "under the GNU General Public License, version 3, with the GCC Runtime Library"
  echo "Exception, which allows a program compiled with GCC to be passed on under"
  echo "terms of its own. They come from Debian's package $package,"
  echo "version $version. The exception, from its copyright file"
  echo "($copyright):"
  echo
  gcc_exception "$copyright"
}

windows_sections() {
  windows_intro
  freeglut_section
  mingw_runtime_section
  winpthreads_section
  gcc_runtime_section
}

# ---- the browser: marrowick.js and marrowick.wasm, built with Debian's emscripten ----------

web_intro() {
  cat <<'TEXT'
Third-party notices for the browser build of Marrowick
======================================================

marrowick.js, marrowick.worker.js and marrowick.wasm have the following code of
emscripten built into them: its JavaScript runtime and its system libraries (the
musl C library, libc++, libc++abi, compiler-rt and dlmalloc). Their licences ask
that these notices come with every copy. Marrowick itself is under the MIT
licence (LICENSE.txt).
TEXT
}

emscripten_section() {
  local package=emscripten copyright version musl_copyright
  copyright=$(package_copyright "$package")
  version=$(package_version "$package")
  musl_copyright=/usr/share/emscripten/system/lib/libc/musl/COPYRIGHT
  need_file "$musl_copyright" "emscripten's musl C library"
  heading "emscripten"
  echo "From Debian's package $package, version $version. The parts of its copyright"
  echo "file ($copyright) that cover what the build links:"
  echo
  dep5_stanzas "$copyright" --include '*' system/lib/libc/ system/lib/libcxx/ \
    system/lib/libcxxabi/ system/lib/compiler-rt/ system/lib/dlmalloc.c system/lib/pthread/ \
    src/ --exclude system/lib/libc/musl/src/complex/ system/lib/libc/musl/src/regex/
  heading "musl C library"
  echo "Its own copyright file ($musl_copyright):"
  echo
  verbatim_file "$musl_copyright"
}

web_sections() {
  web_intro
  emscripten_section
}

case $platform in
  windows) sections=windows_sections ;;
  web) sections=web_sections ;;
  "") fail "no platform given (--platform windows or web)" ;;
  *) fail "no notices are known for the platform $platform" ;;
esac

partial="$output.partial"
trap 'rm -f "$partial"' EXIT
"$sections" >"$partial"
mv -- "$partial" "$output"
