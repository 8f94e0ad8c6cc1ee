# The module objects (path, name, resources, data folder, named services) and the loading of
# other framework libraries.
target_sources(tw_windows PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/dynamic_library.cpp)

if(TW_BUILD_TESTS)
    # A stand-in framework library for the tests: it exports "TwLibraryDLLInitialize" and answers
    # a module of its own, so that loading and the hand-over can be tested without the plug-in
    # runtime.
    add_library(tw_windows_test_library MODULE
                ${CMAKE_CURRENT_LIST_DIR}/tests/test_library/test_library.cpp)
    target_link_libraries(tw_windows_test_library PRIVATE tw_windows tw_warnings)
    target_link_options(tw_windows_test_library PRIVATE -Wl,-Bsymbolic)
    # The test program exists only once the folder's tests are added, after the fragments.
    cmake_language(DEFER CALL add_dependencies tw_windows_tests tw_windows_test_library)
    cmake_language(DEFER CALL target_compile_definitions tw_windows_tests PRIVATE
                   "TW_WINDOWS_TEST_LIBRARY=\"$<TARGET_FILE:tw_windows_test_library>\"")
endif()
