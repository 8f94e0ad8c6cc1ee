# The VST 2.4 host adapter, its editor and the library's VST 2.4 entries.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst_adapter.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst_adapter_processing.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst_adapter_chunks.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/vst2_adapter_editor.cpp)
target_link_libraries(tw_plugin PUBLIC tw::platform)

# The exported entries VSTPluginMain and main, compiled into every deliverable library.
target_sources(tw_plugin_entry PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vst2_entry.cpp)
set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_EXPORTS VSTPluginMain main)
