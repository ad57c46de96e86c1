# Run by `cmake --install`: puts the hack description where xscreensaver-settings reads it.
# That directory is xscreensaver's, whatever our prefix; an install as a user, who may not
# write there, is told the one command that does it. QUORAVEL_XSCREENSAVER_CONFIG_DIR is set
# by the install step that runs this script.
set(source "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/quoravel/quoravel-xscreensaver.xml")
set(directory "$ENV{DESTDIR}${QUORAVEL_XSCREENSAVER_CONFIG_DIR}")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  file(MAKE_DIRECTORY "${directory}")
elseif(NOT IS_DIRECTORY "${directory}")
  message(STATUS "Not installed: ${directory}/quoravel-xscreensaver.xml (xscreensaver-settings is not installed)")
  return()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${directory}/" RESULT_VARIABLE failed
                ERROR_QUIET)
if(failed)
  message(STATUS "Not installed: ${directory}/quoravel-xscreensaver.xml; for xscreensaver-settings to describe "
                 "Quoravel, run: sudo install -m 644 '${source}' '${directory}/'")
else()
  message(STATUS "Installing: ${directory}/quoravel-xscreensaver.xml")
endif()
