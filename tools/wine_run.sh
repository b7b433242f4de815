#!/usr/bin/env bash
# wine_run.sh <program.exe> [args...]: runs a Windows program under Wine for the tests.
# Wine gets a prefix of its own (MW_WINEPREFIX, or wine-prefix beside the program's build
# tree), no debug chatter, and no offer to install Mono or Gecko. The prefix is made once,
# under a lock, because ctest starts several programs at the same time. The program's
# carriage returns are dropped from its standard output so that its lines read as on Linux;
# its standard error follows once it has ended.
set -euo pipefail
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
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.mw-ready" ]; then
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.mw-ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
      touch "$WINEPREFIX/.mw-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# A wineserver that the program starts keeps the program's standard error open for as
# long as it runs, and it runs while any program uses the prefix: whoever reads our
# standard error to its end (ctest does) would wait for every later Wine program as well.
# So Wine writes its standard error to a file of its own, already unlinked, which is
# passed on once the program has ended.
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run-stderr.XXXXXX")
exec 3>"$errors" 4<"$errors"
rm -f "$errors"
set +e
"$wine" "$exe" "$@" 2>&3 3>&- 4<&- | tr -d '\r'
status=${PIPESTATUS[0]}
exec 3>&-
cat <&4 >&2
exit "$status"
