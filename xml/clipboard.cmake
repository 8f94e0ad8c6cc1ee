target_sources(tw_xml PRIVATE ${CMAKE_CURRENT_LIST_DIR}/xml_clipboard.cpp)
