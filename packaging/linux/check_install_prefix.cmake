# Runs at install time before any file is copied: an install into a prefix that cannot be
# written stops here with a clear message and leaves nothing behind.
# Expects MW_INSTALL_DIRS, the destination folders relative to the prefix.

# refuse(<text>): the text as written (an error message would be re-wrapped), then the stop.
macro(refuse)
  message(NOTICE "marrowick: " ${ARGN} " Nothing was installed.")
  message(FATAL_ERROR "marrowick: install refused; nothing was installed.")
endmacro()

if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  refuse("the install prefix must be an absolute path, not \"${CMAKE_INSTALL_PREFIX}\".")
endif()

# Root may write into folders whose mode forbids it, so asking for permission bits says
# nothing; only writing a probe file into the folder tells.
function(mw_folder_takes_files folder result)
  string(RANDOM LENGTH 12 token)
  set(probe "${folder}/.marrowick-install-probe-${token}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E touch "${probe}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed OR NOT EXISTS "${probe}")
    set(${result} FALSE PARENT_SCOPE)
  else()
    file(REMOVE "${probe}")
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(refused "")
foreach(dir IN LISTS MW_INSTALL_DIRS)
  if(IS_ABSOLUTE "${dir}")
    set(folder "$ENV{DESTDIR}${dir}")
  else()
    set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  # A folder that does not exist yet is made in the nearest one that does.
  while(NOT IS_DIRECTORY "${folder}")
    if(EXISTS "${folder}")
      refuse("cannot install: \"${folder}\" is a file where a folder is needed.")
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  mw_folder_takes_files("${folder}" writable)
  if(NOT writable)
    list(APPEND refused "${folder}")
  endif()
endforeach()

if(refused)
  list(REMOVE_DUPLICATES refused)
  list(JOIN refused "\", \"" refused)
  refuse("cannot install into \"${CMAKE_INSTALL_PREFIX}\": no permission to write in "
         "\"${refused}\". Install as a user who may write there, or choose another prefix "
         "(make install PREFIX=$HOME/.local).")
endif()
