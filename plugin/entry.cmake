# The deliverables' module class, the library entry and the framework exports.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/host_instances.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/library_entry.cpp)

# The entry (constructor and destructor of the library) and the exports: linked as objects into
# every deliverable library, so that they are never dropped and never run in another program.
add_library(tw_plugin_entry OBJECT ${CMAKE_CURRENT_LIST_DIR}/library_exports.cpp)
target_link_libraries(tw_plugin_entry PUBLIC tw_plugin PRIVATE tw_warnings)

# The export list of a plug-in library; the host entries join it with the host adapters.
set_property(GLOBAL PROPERTY TW_PLUGIN_EXPORTS InitDll ExitDll TwLibraryDLLInitialize)

if(TW_BUILD_TESTS)
    # A deliverable library for the entry tests: the real entry and exports, a test module and a
    # test resource block, and a few probes into its state.
    add_library(tw_plugin_entry_test_library MODULE
                ${CMAKE_CURRENT_LIST_DIR}/tests/entry_library/test_deliverable.cpp)
    target_link_libraries(tw_plugin_entry_test_library PRIVATE tw_plugin_entry tw_plugin
                                                               tw_warnings)
    target_link_options(tw_plugin_entry_test_library PRIVATE -Wl,-Bsymbolic)
    # The test program exists only once the folder's tests are added, after the fragments.
    cmake_language(DEFER CALL add_dependencies tw_plugin_tests tw_plugin_entry_test_library)
    cmake_language(DEFER CALL target_compile_definitions tw_plugin_tests PRIVATE
                   "TW_PLUGIN_ENTRY_TEST_LIBRARY=\"$<TARGET_FILE:tw_plugin_entry_test_library>\"")
endif()
