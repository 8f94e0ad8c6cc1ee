# The enumeration values and their name tables, and the physical values with their texts.
target_sources(tw_xml PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/name_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_gui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_locale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_runtime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_enum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physical.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physical_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_percent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_frequency.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_volume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_pan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_pitch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_time.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_degree.cpp
)
