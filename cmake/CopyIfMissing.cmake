# Copies SRC to DST unless DST exists: the case file beside the executable holds the user's own
# saves, which a rebuild must never overwrite.
if(NOT EXISTS "${DST}")
    file(COPY_FILE "${SRC}" "${DST}")
endif()
