# Run by the install: writes the desktop entry with the installed executable's full path.
# Given MORVANE_DESKTOP_IN, MORVANE_DESKTOP_DIR and MORVANE_EXEC_IN_PREFIX (both relative to
# the prefix).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(MORVANE_EXEC "${prefix}/${MORVANE_EXEC_IN_PREFIX}")
# A prefix with blanks or other reserved characters must stay one argument: quoted, with
# `"`, `$`, "`" and "\" escaped inside the quotes, "%" doubled (it starts a field code), and
# every "\" doubled once more by the string escaping of the entry's values.
string(REPLACE "%" "%%" MORVANE_EXEC "${MORVANE_EXEC}")
if(MORVANE_EXEC MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" MORVANE_EXEC "${MORVANE_EXEC}")
    set(MORVANE_EXEC "\"${MORVANE_EXEC}\"")
    string(REPLACE "\\" "\\\\" MORVANE_EXEC "${MORVANE_EXEC}")
endif()
get_filename_component(name "${MORVANE_DESKTOP_IN}" NAME)
string(REGEX REPLACE "\\.in$" "" name "${name}")
set(entry "$ENV{DESTDIR}${prefix}/${MORVANE_DESKTOP_DIR}/${name}")
message(STATUS "Installing: ${entry}")
configure_file("${MORVANE_DESKTOP_IN}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
