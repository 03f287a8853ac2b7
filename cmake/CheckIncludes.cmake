# Keeps the folders layered: a library's folder includes only from itself and the folders below
# it, so that no include runs from a lower library up into the window's folders; checked each
# time the build is configured.
function(morvane_check_includes folder)
    set(allowed ${folder} ${ARGN})
    file(GLOB sources ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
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
