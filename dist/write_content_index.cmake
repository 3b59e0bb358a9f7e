# Writes OUT, the content index of CONTENT_DIR: every file under it, one path a line relative to
# it, sorted (engine/platform/content_index.h reads it where the folder cannot be listed). Hidden
# files are left out (an Android package drops them). The file is left alone when its text would
# not change.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CONTENT_DIR} ${CONTENT_DIR}/*)
list(FILTER files EXCLUDE REGEX "(^|/)\\.")
list(FILTER files EXCLUDE REGEX "^content-index\\.txt$")
list(SORT files)
set(text "# The files of this content folder, one a line; written by the build.\n")
foreach(file IN LISTS files)
    string(APPEND text "${file}\n")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake)
gunstand_write_if_changed(${OUT} "${text}")
