# The equalizer's stored settings and its frequency areas.
target_sources(tw_equalizer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/equalizer_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/areas.cpp)
if(TARGET tw_analyzer)
    target_link_libraries(tw_equalizer PUBLIC tw_analyzer)
endif()
