#!/usr/bin/env bash
# The Debian package: a games package whose Depends name the libraries the game links
# (FreeGLUT, OpenGL, X11) and reach, through their own dependencies, the package of every
# library the packaged executable needs, so apt-get pulls all of them; whose files are the install tree under /usr and pass the same
# checks as an install, whose copyright file gives LICENSE's MIT licence, and on which
# lintian finds no error and no warning.
#
# Usage: deb_contents_test.sh <folder of the package> <source dir>
source "$(dirname "$0")/lib.sh"
deb=$(ls "$1"/marrowick_*.deb)
license=$2/LICENSE
work=$(mktemp -d "${TMPDIR:-/tmp}/marrowick-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

[ "$(dpkg-deb -f "$deb" Package)" = marrowick ] || fail "the package is not called marrowick"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for library in 'libglut[0-9.]*' 'libx11-6' 'libgl1|libopengl0|libglx0'; do
  grep -qE "(^|, )($library)( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
python3 - "$work/root/usr/games/marrowick" "$depends" <<'PY' || fail "Depends does not cover the linked libraries"
import re, subprocess, sys

def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout

def names(field):
    # "a (>= 1) | b, c:any" -> {a, b, c}
    return {re.split(r"[\s(:]", alt.strip())[0] for part in field.split(",")
            for alt in part.split("|") if alt.strip()}

needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", run("readelf", "-d", sys.argv[1]))
paths = dict(re.findall(r"^\s*(\S+) \(libc6,x86-64[^)]*\) => (\S+)$", run("ldconfig", "-p"), re.M))
closure, todo = set(), list(names(sys.argv[2]))
while todo:
    package = todo.pop()
    if package in closure:
        continue
    closure.add(package)
    todo += names(run("dpkg-query", "-W", "-f=${Depends},${Pre-Depends}", package))
def owner_of(path):
    # With merged /usr, dpkg may know a library under /lib or under /usr/lib.
    for candidate in (path, "/usr" + path, path[len("/usr"):] if path.startswith("/usr/") else path):
        found = run("dpkg", "-S", candidate).split(":")[0].strip()
        if found:
            return found
    return ""

missing = []
for soname in needed:
    owner = owner_of(paths.get(soname, soname))
    if owner not in closure:
        missing.append("%s (%s)" % (soname, owner or "no package"))
if not needed or missing:
    sys.exit("not pulled in by Depends: " + (", ".join(missing) or "no NEEDED libraries found"))
PY
[ "$(ls -A "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls -A "$work/root")"
check_installed_tree "$work/root/usr" /usr

# The copyright file: the Expat (MIT) licence with LICENSE's permission text, its field
# body turned back into plain lines, and a real contact rather than a placeholder.
copyright=$work/root/usr/share/doc/marrowick/copyright
grep -qx 'Copyright: 2026 The Marrowick developers' "$copyright" || fail "the copyright file names no 2026 copyright of the Marrowick developers"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not give the Expat (MIT) licence"
sed -n '/^License: Expat$/,/^[^ ]/{/^ /p}' "$copyright" | sed 's/^ //; s/^\.$//' >"$work/license-body"
sed -n '/^Permission is hereby granted/,$p' "$license" >"$work/license-expected"
diff "$work/license-expected" "$work/license-body" >"$work/license.diff" || \
  fail "the copyright file's licence text differs from LICENSE: $(cat "$work/license.diff")"
for contact in "$(dpkg-deb -f "$deb" Maintainer)" "$(sed -n 's/^Upstream-Contact: //p' "$copyright")"; do
  [[ $contact != *@example.* ]] || fail "the package names a placeholder contact: $contact"
done

lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$work/lintian.log" 2>&1 || \
  fail "lintian finds errors or warnings: $(cat "$work/lintian.log")"
cat "$work/lintian.log"
echo PASS
