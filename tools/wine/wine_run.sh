#!/usr/bin/env bash
# wine_run.sh <program.exe> [args...]: runs a Windows program under Wine for the tests.
# Wine gets a prefix of its own (MW_WINEPREFIX, or wine-prefix beside the program's build
# tree), no debug chatter, and no offer to install Mono or Gecko. The prefix is made once,
# under a lock, because ctest starts several programs at the same time. The program's
# carriage returns are dropped from its standard output so that its lines read as on Linux;
# its standard error follows once it has ended.
# With --retry-silent-start first (the test programs, which always write something): a
# run that ends with an error before the program wrote a single byte is Wine failing to
# start it, seen once in a few thousand runs on a loaded machine; it is said on standard
# error and run once more.
set -euo pipefail
# A step of this script that fails says so, rather than leaving an exit code alone.
trap 'echo "wine_run.sh: line $LINENO failed" >&2' ERR
retry_silent_start=0
if [ "${1:-}" = --retry-silent-start ]; then
  retry_silent_start=1
  shift
fi
exe=$1
shift
if [ -z "${MW_WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$exe")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(cd "$(dirname "$exe")" && pwd)
  MW_WINEPREFIX=$dir/wine-prefix
fi
export WINEPREFIX=$MW_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
# A new prefix takes Wine some ten seconds of work to make, and every build tree and some
# tests need one of their own. So one pristine prefix per installed Wine is made once, in
# the user's cache folder, and never used itself: a new prefix is a copy of it. Wine writes
# nothing to its program files after making it (the dlls of drive_c/windows; an update of them would
# come with another Wine, and so another template), so those are shared by hard links; the
# rest, the registry among it, is copied.
template_root=${XDG_CACHE_HOME:-$HOME/.cache}/marrowick
template=

make_template() {
  local wine_key
  wine_key=$( ("$wine" --version 2>/dev/null || echo wine) | tr -c 'A-Za-z0-9.\n-' _)
  wine_key=$wine_key-$(stat -c %Y /usr/share/wine/wine.inf 2>/dev/null || echo 0)
  template=$template_root/wine-prefix-$wine_key
  mkdir -p "$template_root"
  (
    flock 8
    [ -f "$template/.mw-ready" ] && exit 0
    rm -rf "$template.new"
    WINEPREFIX=$template.new "$wine" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$template.new wineserver -w 2>/dev/null || true
    [ -f "$template.new/system.reg" ] || exit 1
    touch "$template.new/.mw-ready"
    rm -rf "$template"
    mv "$template.new" "$template"
  ) 8>"$template.lock"
}

copy_template() {
  local into=$1 entry
  mkdir -p "$into/drive_c"
  for entry in "$template"/* "$template"/.update-timestamp; do
    [ "${entry##*/}" = drive_c ] || cp -a "$entry" "$into/" || return 1
  done
  for entry in "$template"/drive_c/*; do
    if [ "${entry##*/}" = windows ]; then
      cp -al "$entry" "$into/drive_c/" || return 1
      # Only the program files stay shared; a text file there (win.ini) may be rewritten.
      find "$into/drive_c/windows" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.nls' \
        -o -iname '*.sys' -o -iname '*.drv' \) -exec sh -c \
        'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f"; done' sh {} + || return 1
    else
      cp -a "$entry" "$into/drive_c/" || return 1
    fi
  done
}

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.mw-ready" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.mw-ready" ]; then
      if make_template && copy_template "$WINEPREFIX"; then
        :
      else
        # No template to be had (a cache folder that cannot be written): a prefix of its own.
        "$wine" wineboot -i >/dev/null 2>&1 || true
        wineserver -w 2>/dev/null || true
      fi
      touch "$WINEPREFIX/.mw-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# The test programs' runs: each output kept in a file until the program has ended, so
# that a run that wrote nothing is seen. Wine's standard error goes to a file of its own
# for the reason below.
if [ "$retry_silent_start" = 1 ]; then
  trap - ERR
  set +e
  for attempt in 1 2; do
    out=$(mktemp "${TMPDIR:-/tmp}/wine-run-stdout.XXXXXX")
    err=$(mktemp "${TMPDIR:-/tmp}/wine-run-stderr.XXXXXX")
    "$wine" "$exe" "$@" >"$out" 2>"$err"
    status=$?
    if [ "$status" -ne 0 ] && [ "$attempt" = 1 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
      echo "wine_run.sh: Wine ended with $status before the program wrote anything; once more" >&2
      rm -f "$out" "$err"
      continue
    fi
    tr -d '\r' <"$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    exit "$status"
  done
fi
# A wineserver that the program starts keeps the program's standard error open for as
# long as it runs, and it runs while any program uses the prefix: whoever reads our
# standard error to its end (ctest does) would wait for every later Wine program as well.
# So Wine writes its standard error to a file of its own, already unlinked, which is
# passed on once the program has ended.
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run-stderr.XXXXXX")
exec 3>"$errors" 4<"$errors"
rm -f "$errors"
# The program's own exit code is passed on as it is.
trap - ERR
set +e
"$wine" "$exe" "$@" 2>&3 3>&- 4<&- | tr -d '\r'
status=${PIPESTATUS[0]}
exec 3>&-
cat <&4 >&2
exit "$status"
