# The VST 3 adapter (component, processor, controller and view in one object) and its factory.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst3_adapter.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst3_adapter_process.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst3_adapter_state.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_vst3_controller.cpp)
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/vst3_editor.cpp)
    target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vst3_editor.cpp)
endif()
# The adapter derives from the interface layer's bases.
target_link_libraries(tw_plugin PUBLIC tw::platform)
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vst3_plugin_factory.cpp)

# The exported host entries live with the other entries of every deliverable library.
target_sources(tw_plugin_entry PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vst3_entry.cpp)
set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_EXPORTS GetPluginFactory ModuleEntry ModuleExit)
