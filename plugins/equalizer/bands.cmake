# The equalizer's bands, their automation and the band processing.
target_sources(tw_equalizer PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/band_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/band_point.cpp
    ${CMAKE_CURRENT_LIST_DIR}/band_automation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/band_q_value.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equalizer_base.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equalizer_processor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equalizer_processor_plugin.cpp)
