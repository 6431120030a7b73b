# What every test runs with, so that ctest alone, for one test or all, gives what scripts/test.sh gives.
# The devsim discovery port variable must exist from the start: the test kit replaces it in place once
# engine threads may read the environment (0 means the default port). So must the ONVIF search's target,
# a unicast one on loopback, so that no test sends a WS-Discovery probe onto the machine's network.
set(KORVI_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    KORVI_DEVSIM_DISCOVERY_PORT=0
    KORVI_ONVIF_DISCOVERY=127.0.0.1:9)

# korvi_test_environment(<out-var> [<NAME>=<value>...])
# The common test environment with the given variables replacing or joining it.
function(korvi_test_environment out)
    set(env ${KORVI_TEST_ENVIRONMENT})
    foreach(entry IN LISTS ARGN)
        string(REGEX MATCH "^[^=]+" variable "${entry}")
        list(FILTER env EXCLUDE REGEX "^${variable}=")
        list(APPEND env "${entry}")
    endforeach()
    set(${out} "${env}" PARENT_SCOPE)
endfunction()

# korvi_set_test_environment(<test> [<NAME>=<value>...])
# Gives a test made with add_test the common environment; tests/CMakeLists.txt refuses a test without it.
function(korvi_set_test_environment test)
    korvi_test_environment(env ${ARGN})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}")
    set_property(GLOBAL APPEND PROPERTY KORVI_TESTS_WITH_ENVIRONMENT ${test})
endfunction()

# korvi_add_gtest(<name> SOURCES <files...> LIBS <targets...> [PCH_FROM <target>])
# One executable per test folder; every test case runs in its own process, so singletons start fresh.
# The sources are compiled with the precompiled header of PCH_FROM, by default the test kit's: one
# copy for all test programs, as each would take hundreds of megabytes.
function(korvi_add_gtest name)
    cmake_parse_arguments(ARG "" "PCH_FROM" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_PCH_FROM)
        set(ARG_PCH_FROM korvi_testsupport)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvi_testsupport GTest::gtest_main GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
    # Every test case starts its program afresh; a position-dependent program has none of the millions
    # of start-up relocations a sanitized one with the client linked in would otherwise have.
    target_link_options(${name} PRIVATE -no-pie)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120)
    # gtest_discover_tests splits a list-valued property into separate arguments, so the environment is
    # set by a file that ctest reads after the one that lists the test cases.
    korvi_test_environment(env)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${file}
        "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# korvi_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <dirs...> [DICT <file>]
#                       [MAX_LEN <bytes>])
# The sources define LLVMFuzzerTestOneInput. CTest runs the target for a few seconds from a fixed
# seed; KORVI_FUZZ_SECONDS sets a longer run.
function(korvi_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "DICT;MAX_LEN" "SOURCES;LIBS;SEEDS" ${ARGN})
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
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
    korvi_set_test_environment(${name})
endfunction()
