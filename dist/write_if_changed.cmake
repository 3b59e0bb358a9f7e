# gunstand_write_if_changed(PATH TEXT): writes TEXT to PATH unless PATH already holds it, so a
# generated file that did not change rebuilds nothing. Included by the build's -P scripts.
function(gunstand_write_if_changed path text)
    set(old "")
    if(EXISTS "${path}")
        file(READ "${path}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${path}" "${text}")
    endif()
endfunction()
