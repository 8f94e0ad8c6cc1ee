# The enumeration values and their name tables, and the physical values with their texts.
target_sources(tw_xml PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/name_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_gui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_locale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/name_table_runtime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_enum.cpp
)
