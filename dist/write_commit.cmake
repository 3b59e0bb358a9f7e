# Writes OUT (build_commit.h) with the commit of SOURCE_DIR, or COMMIT when given; leaves the
# file alone when its text would not change, so nothing rebuilds for nothing.
if(COMMIT STREQUAL "")
    execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD
        OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR COMMIT STREQUAL "")
        set(COMMIT "unknown")
    else()
        execute_process(COMMAND git -C ${SOURCE_DIR} diff-index --quiet HEAD --
            RESULT_VARIABLE dirty ERROR_QUIET)
        if(NOT dirty EQUAL 0)
            string(APPEND COMMIT "-modified")
        endif()
    endif()
endif()
set(text "// Generated at build time by dist/write_commit.cmake.\n#pragma once\n\n/// The commit the game was built from (\"-modified\": with uncommitted changes).\n#define GUNSTAND_COMMIT \"${COMMIT}\"\n")
include(${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake)
gunstand_write_if_changed(${OUT} "${text}")
