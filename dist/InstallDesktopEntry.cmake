# Run by the install: writes the desktop entry with the installed executable's full path.
# Given MORVANE_DESKTOP_IN, MORVANE_DESKTOP_DIR and MORVANE_EXEC_IN_PREFIX (both relative to
# the prefix).
set(MORVANE_EXEC "${CMAKE_INSTALL_PREFIX}/${MORVANE_EXEC_IN_PREFIX}")
get_filename_component(name "${MORVANE_DESKTOP_IN}" NAME)
string(REGEX REPLACE "\\.in$" "" name "${name}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${MORVANE_DESKTOP_DIR}/${name}")
message(STATUS "Installing: ${entry}")
configure_file("${MORVANE_DESKTOP_IN}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
