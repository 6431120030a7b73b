# korvi_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One executable per test group; every test case runs in its own process, so singletons start fresh.
function(korvi_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvi_testsupport GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# korvi_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <dir> [DICT <file>]
#                       [MAX_LEN <bytes>])
# The sources define LLVMFuzzerTestOneInput. CTest runs the target for a few seconds from a fixed
# seed; KORVI_FUZZ_SECONDS sets a longer run.
function(korvi_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "SEEDS;DICT;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvi_fuzzdriver)
    set(args --seconds 3 --artifacts ${CMAKE_CURRENT_BINARY_DIR})
    if(ARG_DICT)
        list(APPEND args --dict ${ARG_DICT})
    endif()
    if(ARG_MAX_LEN)
        list(APPEND args --max-len ${ARG_MAX_LEN})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args} ${ARG_SEEDS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
