# The effect adapter's structure, construction, creation step and feature builds.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/audio_effect_plugin_adapter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_effect_plugin_adapter_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feature_build.cpp)
