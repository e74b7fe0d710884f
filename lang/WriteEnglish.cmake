# cmake -DCLI=<tessaro-cli> -DOUT=<English.lng> -P WriteEnglish.cmake
# Writes the built-in texts as a language file. The file is written beside OUT first and moved into
# place only when the command succeeded, so a failed run never leaves a cut English.lng behind.
if(NOT CLI OR NOT OUT)
    message(FATAL_ERROR "WriteEnglish.cmake needs CLI and OUT")
endif()
# A sanitized build's command line tool must not fail the build over leak reports at exit.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(tmp "${OUT}.part")
execute_process(COMMAND "${CLI}" texts OUTPUT_FILE "${tmp}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    message(FATAL_ERROR "tessaro-cli texts failed (${rc}): ${err}")
endif()
file(RENAME "${tmp}" "${OUT}")
