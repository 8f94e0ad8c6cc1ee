target_sources(tw_streams PRIVATE ${CMAKE_CURRENT_LIST_DIR}/memory_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/std_file_stream.cpp)
