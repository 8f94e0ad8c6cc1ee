# The equalizer's effect class and its exported effect interface function.
target_sources(tw_equalizer PRIVATE ${CMAKE_CURRENT_LIST_DIR}/equalizer_audio_effect_plugin.cpp)
if(TARGET tw_analyzer)
    target_link_libraries(tw_equalizer PUBLIC tw_analyzer)
endif()
