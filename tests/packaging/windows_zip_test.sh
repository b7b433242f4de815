#!/usr/bin/env bash
# The Windows zip of `make windows` as players get it: the executable, the console
# program, the players' text and the third-party notices, nothing else; both texts with CR LF line ends; and notices
# that carry, under each library's heading, that library's licence: FreeGLUT's (every line
# of the COPYING file of the source the exe was built from, when that source is at hand),
# the mingw-w64 runtime's, winpthreads' and the GCC Runtime Library Exception. Skipped
# when no zip has been made.
#
# Usage: windows_zip_test.sh <dist-dir> <freeglut-source>
source "$(dirname "$0")/lib.sh"
zip=$1/marrowick-windows-x64.zip
[ -f "$zip" ] || skip "$zip is missing (make windows builds it)"

python3 - "$zip" "$2/COPYING" <<'PY' || fail "the Windows zip is not as players should get it"
import os, re, sys, zipfile

zip_path, copying = sys.argv[1], sys.argv[2]
problems = []
with zipfile.ZipFile(zip_path) as archive:
    names = sorted(archive.namelist())
    expected = ["README-Windows.txt", "THIRD-PARTY-NOTICES.txt", "marrowick-text.exe", "marrowick.exe"]
    if names != expected:
        sys.exit("the zip holds %s, not %s" % (names, expected))
    exe = archive.read("marrowick.exe")
    text_exe = archive.read("marrowick-text.exe")
    texts = {name: archive.read(name) for name in expected if name.endswith(".txt")}

def pe_subsystem(data):
    """The subsystem a Windows executable asks for: 2 a window, 3 a console."""
    if data[:2] != b"MZ":
        return None
    pe = int.from_bytes(data[0x3C:0x40], "little")
    if data[pe:pe + 4] != b"PE\0\0":
        return None
    return int.from_bytes(data[pe + 24 + 68:pe + 24 + 70], "little")

if pe_subsystem(exe) != 2:
    problems.append("marrowick.exe is no Windows program with a window (subsystem %s)" % pe_subsystem(exe))
if pe_subsystem(text_exe) != 3:
    problems.append("marrowick-text.exe is no console program (subsystem %s)" % pe_subsystem(text_exe))
for name, data in texts.items():
    lines = data.split(b"\n")
    bare = [i + 1 for i, line in enumerate(lines[:-1]) if not line.endswith(b"\r")]
    if bare or lines[-1] != b"":
        problems.append("%s has lines without CR LF (lines %s)" % (name, bare[:5]))
readme = texts["README-Windows.txt"].decode("utf-8")
if "THIRD-PARTY-NOTICES.txt" not in readme:
    problems.append("README-Windows.txt does not point to THIRD-PARTY-NOTICES.txt")
if "marrowick-text.exe" not in readme:
    problems.append("README-Windows.txt does not tell of marrowick-text.exe")

# The notices by section: a heading is a line underlined with '=' of its length.
notices = texts["THIRD-PARTY-NOTICES.txt"].decode("utf-8").replace("\r\n", "\n").split("\n")
sections, current = {}, None
for i, line in enumerate(notices):
    if i + 1 < len(notices) and line and notices[i + 1] == "=" * len(line):
        current = line
        sections[current] = []
    elif current:
        sections[current].append(line.rstrip())

def section(prefix):
    found = [body for title, body in sections.items() if title.startswith(prefix)]
    if not found:
        problems.append("no section headed %r (headings: %s)" % (prefix, list(sections)))
        return []
    return found[0]

def expect(prefix, *phrases):
    text = " ".join(" ".join(line.split()) for line in section(prefix))
    for phrase in phrases:
        if phrase not in text:
            problems.append("the %s section lacks %r" % (prefix, phrase))

expect("FreeGLUT", "Freeglut Copyright", "Permission is hereby granted, free of charge",
       "PAWEL W. OLSZTA BE LIABLE FOR ANY CLAIM", "Stephen J. Baker", "The Open Group")
expect("mingw-w64 runtime", "License: ZPL-2.1",
       "Redistributions in binary form must reproduce the accompanying copyright notice",
       "Files: mingw-w64-crt/gdtoa/*", "Lucent Technologies", "License: public-domain")
expect("winpthreads", "Files: mingw-w64-libraries/winpthreads/*", "License: expat",
       "Permission is hereby granted, free of charge", "Lockless Inc.")
expect("GCC runtime libraries", "libstdc++", "libgcc", "GCC RUNTIME LIBRARY EXCEPTION",
       "1. Grant of Additional Permission.",
       "You may then convey such a combination under terms of your choice")
# Code the game does not contain has no notice in it.
expect_absent = [("winpthreads", "tests_pthread"), ("mingw-w64 runtime", "mingw-w64-crt/profile/")]
for prefix, phrase in expect_absent:
    if any(phrase in line for line in section(prefix)):
        problems.append("the %s section has the notice of %s, which the game does not contain" % (prefix, phrase))

# FreeGLUT's licence as its source has it, line for line.
if os.path.exists(copying):
    freeglut = set(section("FreeGLUT"))
    missing = [line.rstrip() for line in open(copying, encoding="utf-8")
               if line.strip() and line.rstrip() not in freeglut]
    if missing:
        problems.append("the FreeGLUT section lacks lines of %s: %s" % (copying, missing[:3]))

if problems:
    sys.exit("\n".join(problems))
PY
echo PASS
