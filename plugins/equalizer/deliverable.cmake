# The TwEqualizer plug-in library (VST 3 bundle and VST 2.4 file) and the wiring of the
# end-to-end tests that load it through the test hosts.
if(NOT COMMAND quillbox_add_plugin)
    return()
endif()

quillbox_add_plugin(TwEqualizer SOURCES ${CMAKE_CURRENT_LIST_DIR}/deliverable.cpp
                    LIBRARIES tw_equalizer INTERFACE_FUNCTION TwEqualizerAudioEffectPluginInterface)

# The host tests of tw_equalizer_tests run the built library through both test hosts.
if(TARGET tw_equalizer_tests AND TARGET tw_test_hosts)
    target_link_libraries(tw_equalizer_tests PRIVATE tw_test_hosts)
    target_compile_definitions(
        tw_equalizer_tests
        PRIVATE TW_EQUALIZER_HOST_TESTS=1
                "TW_EQUALIZER_VST3_FILE=\"$<TARGET_PROPERTY:TwEqualizer,TW_VST3_BUNDLE_FILE>\""
                "TW_EQUALIZER_VST2_FILE=\"$<TARGET_PROPERTY:TwEqualizer,TW_VST2_FILE>\"")
    add_dependencies(tw_equalizer_tests TwEqualizer)
endif()
