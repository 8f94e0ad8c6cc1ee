target_sources(tw_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/audio_effect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_effect_x.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text.cpp)
