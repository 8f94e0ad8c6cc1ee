target_sources(tw_xml PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/large_resource_library.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resource_library.cpp
)
