# Keeps the folders layered: a library's folder includes only from itself and the folders below
# it, so that no include runs from a lower library up into the window's folders; checked each
# time the build is configured.
function(morvane_check_includes folder)
    set(allowed ${folder} ${ARGN})
    if(NOT DEFINED MORVANE_CHECK_GLOB)
        set(MORVANE_CHECK_GLOB *.cpp *.h)
    endif()
    set(sources)
    foreach(pattern IN LISTS MORVANE_CHECK_GLOB)
        file(GLOB found ${PROJECT_SOURCE_DIR}/${folder}/${pattern})
        list(APPEND sources ${found})
    endforeach()
    foreach(source IN LISTS sources)
        file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" from "${line}")
            if(NOT from IN_LIST allowed)
                file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
                message(FATAL_ERROR "${name} includes from ${from}/, above its own folder: ${line}")
            endif()
        endforeach()
    endforeach()
endfunction()

# The same for the headers of `folder` alone: the window's form is declared in app/ and defined
# over the subsystem folders, which all include app/u_morvane.h, so app's headers include none of
# them and no include runs both ways.
function(morvane_check_header_includes folder)
    set(MORVANE_CHECK_GLOB *.h)
    morvane_check_includes(${folder} ${ARGN})
endfunction()
