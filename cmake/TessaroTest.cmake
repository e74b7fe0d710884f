# add_tessaro_test(name SOURCES a.cpp ... LIBS lib ... [GUI])
# Registers a QtTest executable with CTest on the offscreen platform; GUI tests never run in parallel.
function(add_tessaro_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test tessaro_options)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    # A screen tall enough for every window at its designed size (the platform's default is smaller);
    # tests of small screens give a window a smaller area of their own.
    set(env "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/common/offscreen-screen.json"
            "LANG=C.UTF-8" "LC_ALL=C.UTF-8"
            "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
    if(T_GUI)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK gui)
    endif()
endfunction()
