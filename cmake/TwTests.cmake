# The longest one test may run before CTest stops it, set on every test: a last line behind the
# tests' own bounded waits, also for a CTest run without a preset.
set(TW_TEST_TIMEOUT_SECONDS 300)

# tw_add_folder_tests(<folder library> [SERIAL] [LIBRARIES <target>...] SOURCES <file>...): the
# folder's GoogleTest program <folder library>_tests, built from the listed files of
# <folder>/tests/ and linked with the folder's library and the given ones, registered with CTest.
# SERIAL: its tests share files of the user's folders and run one at a time, beside no other.
function(tw_add_folder_tests library)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SERIAL" "" "LIBRARIES;SOURCES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
        message(FATAL_ERROR "tw_add_folder_tests(${library}): SOURCES <file>... expected")
    endif()
    if(NOT TW_BUILD_TESTS)
        return()
    endif()
    set(program ${library}_tests)
    list(TRANSFORM arg_SOURCES PREPEND tests/)
    add_executable(${program} ${arg_SOURCES})
    target_link_libraries(${program} PRIVATE ${library} ${arg_LIBRARIES} tw_warnings GTest::gtest
                                             GTest::gtest_main GTest::gmock)
    target_compile_definitions(${program}
                               PRIVATE TW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    set(serial FALSE)
    if(arg_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${TW_TEST_TIMEOUT_SECONDS} RUN_SERIAL ${serial})
endfunction()
