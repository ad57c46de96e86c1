# Run by `cmake --install`: writes the desktop entries with the full paths of the installed
# programs, taken from the prefix of this install, so that they start whatever the PATH.
# QUORAVEL_SOURCE_DIR is set by the install step that runs this script.

# An Exec argument in double quotes: backslash, quote, backquote and dollar are escaped,
# then every backslash is doubled as in any string of a desktop entry, and % becomes %%.
function(exec_argument path out)
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  string(REPLACE "`" "\\`" path "${path}")
  string(REPLACE "$" "\\$" path "${path}")
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()

exec_argument("${CMAKE_INSTALL_PREFIX}/bin/quoravel" QUORAVEL_EXEC)
exec_argument("${CMAKE_INSTALL_PREFIX}/bin/quoravel-idle" QUORAVEL_IDLE_EXEC)
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(entry "share/applications/quoravel.desktop" "share/quoravel/quoravel-idle.desktop")
  get_filename_component(name "${entry}" NAME)
  message(STATUS "Installing: ${destination}/${entry}")
  configure_file("${QUORAVEL_SOURCE_DIR}/resources/${name}.in" "${destination}/${entry}" @ONLY)
endforeach()
