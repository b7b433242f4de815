#!/usr/bin/env bash
# The notices of the Windows zip are gathered from the machine's licence files and stop
# loudly on a gap: the extraction from a Debian copyright file keeps only the paragraphs and
# patterns in scope and adds the licence texts they name, and fails when nothing is in scope
# or a named licence has no text; the gathering fails, naming the file and writing no
# output, when the FreeGLUT source lacks its licence, and refuses an unknown platform.
#
# Usage: notices_gather_test.sh <source dir>
source "$(dirname "$0")/lib.sh"
tools=$1/tools/packaging
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-notices.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/copyright" <<'DEP5'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: sample

Files: *
Copyright: 2020 The Sample project
License: Whole-Source
 The text of the licence of the whole source.

Files: lib/core/*
       tools/generator/*
       lib/core/tests/*
Copyright: 2021 Core Author
License: Shared-A and Shared-B

Files: lib/core/fast.c
Copyright: 2022 Fast Author
License: Own-Text
 The text that comes with fast.c.

Files: tools/other/*
Copyright: 2023 Other Author
License: Shared-C

License: Shared-A
 The text of Shared-A.

License: Shared-B
 The text of Shared-B.

License: Shared-C
 The text of Shared-C.
DEP5

out=$(python3 "$tools/dep5_stanzas.py" "$work/copyright" --include lib/core/ --exclude lib/core/tests/) || \
  fail "the extraction of lib/core/ failed: $out"
expected='Files: lib/core/*
Copyright: 2021 Core Author
License: Shared-A and Shared-B

Files: lib/core/fast.c
Copyright: 2022 Fast Author
License: Own-Text
 The text that comes with fast.c.

License: Shared-A
 The text of Shared-A.

License: Shared-B
 The text of Shared-B.'
[ "$out" = "$expected" ] || fail "the extraction of lib/core/ differs: $(diff <(echo "$expected") <(echo "$out") || true)"

out=$(python3 "$tools/dep5_stanzas.py" "$work/copyright" --include '*') || fail "the extraction of * failed"
grep -qx 'Files: \*' <<<"$out" && grep -qF 'The text of the licence of the whole source.' <<<"$out" || \
  fail "the extraction of * lacks the whole source's paragraph: $out"
! grep -q 'Author' <<<"$out" || fail "the extraction of * takes paragraphs of single folders: $out"

if out=$(python3 "$tools/dep5_stanzas.py" "$work/copyright" --include nowhere/ 2>&1); then
  fail "the extraction succeeds with nothing in scope: $out"
fi
grep -qF 'no Files paragraph covers nowhere/' <<<"$out" || fail "no clear message with nothing in scope: $out"

# The same file without its last paragraph, the text of Shared-C.
head -n -3 "$work/copyright" >"$work/copyright-gap"
if out=$(python3 "$tools/dep5_stanzas.py" "$work/copyright-gap" --include tools/other/ 2>&1); then
  fail "the extraction succeeds although Shared-C has no text: $out"
fi
grep -qF "no text for the licence 'Shared-C'" <<<"$out" || fail "no clear message for a licence without text: $out"

# ---- gathering: a FreeGLUT source without its licence stops it ----------------------------
mkdir -p "$work/freeglut/debian"
printf 'freeglut (3.4.0-1) unstable; urgency=medium\n\n  * Test.\n\n -- A <a@b.c>  Mon, 01 Jan 2024 00:00:00 +0000\n' \
  >"$work/freeglut/debian/changelog"
if out=$("$tools/gather_notices.sh" --platform windows --freeglut-source "$work/freeglut" "$work/notices.txt" 2>&1); then
  fail "the notices were gathered without FreeGLUT's COPYING: $out"
fi
grep -qF "$work/freeglut/COPYING is missing" <<<"$out" || fail "the failure does not name the missing COPYING: $out"
[ -z "$(find "$work" -maxdepth 1 -name 'notices.txt*')" ] || fail "a failed gathering left an output file"

if out=$("$tools/gather_notices.sh" --platform amiga "$work/notices.txt" 2>&1); then
  fail "the notices were gathered for an unknown platform: $out"
fi
grep -qF "no notices are known for the platform amiga" <<<"$out" || fail "no clear message for an unknown platform: $out"
# ---- the browser build's notices, where Debian's emscripten is installed -----------------
if [ -f /usr/share/doc/emscripten/copyright ]; then
  "$tools/gather_notices.sh" --platform web "$work/web-notices.txt" ||
    fail "the browser build's notices were not gathered"
  for name in "musl" "libc++" "system/lib/libc/musl/" "License: Expat"; do
    grep -qF -- "$name" "$work/web-notices.txt" || fail "the browser build's notices lack $name"
  done
  grep -q "Permission is hereby granted" "$work/web-notices.txt" ||
    fail "the browser build's notices carry no licence text"
fi
echo PASS
