# tw_add_folder_tests(<folder target>): one GoogleTest program per top folder, built from every
# <folder>/tests/*_test.cpp, registered with CTest.
function(tw_add_folder_tests library)
    if(NOT TW_BUILD_TESTS)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    if(NOT test_sources)
        return()
    endif()
    set(program ${library}_tests)
    add_executable(${program} ${test_sources})
    target_link_libraries(${program} PRIVATE ${library} $<TARGET_NAME_IF_EXISTS:tw_testing> tw_warnings
                                             GTest::gtest GTest::gtest_main
                                             GTest::gmock)
    target_compile_definitions(${program}
                               PRIVATE TW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
