# Runs at install time: writes the desktop entry with the executable's installed path and
# installs it. Expects MW_DESKTOP_TEMPLATE, MW_GAMES_DIR and MW_APPLICATIONS_DIR.
if(IS_ABSOLUTE "${MW_GAMES_DIR}")
  set(MW_GAME_PATH "${MW_GAMES_DIR}/marrowick")
else()
  set(MW_GAME_PATH "${CMAKE_INSTALL_PREFIX}/${MW_GAMES_DIR}/marrowick")
endif()
# Exec takes a command line: a path with spaces or shell characters goes in double quotes,
# with ", `, $ and \ escaped; every backslash is then doubled again as the file's string
# syntax asks. TryExec is a plain string.
set(MW_GAME_EXEC "${MW_GAME_PATH}")
if(MW_GAME_EXEC MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" MW_GAME_EXEC "${MW_GAME_EXEC}")
  set(MW_GAME_EXEC "\"${MW_GAME_EXEC}\"")
endif()
string(REPLACE "%" "%%" MW_GAME_EXEC "${MW_GAME_EXEC}")  # % starts a field code
string(REPLACE "\\" "\\\\" MW_GAME_EXEC "${MW_GAME_EXEC}")
string(REPLACE "\\" "\\\\" MW_GAME_PATH "${MW_GAME_PATH}")
# The entry is written outside the build tree: whoever installs may not write there.
set(temp_root "$ENV{TMPDIR}")
if(NOT temp_root)
  set(temp_root /tmp)
endif()
string(RANDOM LENGTH 12 token)
set(staging "${temp_root}/marrowick-desktop-${token}")
configure_file("${MW_DESKTOP_TEMPLATE}" "${staging}/marrowick.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${MW_APPLICATIONS_DIR}" TYPE FILE
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     FILES "${staging}/marrowick.desktop")
file(REMOVE_RECURSE "${staging}")
