target_sources(tw_xml PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/detail/atomic_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detail/xml_errors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ml_parser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_context.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_tokenizer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_char_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_compressed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_reader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_writer.cpp
)
