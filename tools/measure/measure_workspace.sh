# Sourced by the tools that time make in fresh clones (time_stages.sh, time_make_test.sh).
# measure_workspace <name>: a new folder /tmp/<name>.XXXXXX in $work, removed on exit
# unless KEEP=1 (then its path is printed).
measure_workspace() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  # The packaging tests install the build as an ordinary user, who must be able to read it.
  chmod 755 "$work"
  trap 'if [ "${KEEP:-0}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi' EXIT
}

# empty_caches <folder>: as on a new machine with the packages installed, the compiler
# cache and the user's cache folder (FreeGLUT for Windows, the Wine prefix) start empty.
empty_caches() {
  export XDG_CACHE_HOME=$1 CCACHE_DIR=$1/ccache
  mkdir -p "$CCACHE_DIR"
}
