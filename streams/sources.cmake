target_sources(tw_streams PRIVATE ${CMAKE_CURRENT_LIST_DIR}/memory_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/std_file_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/dispatch_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/hexa_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/size_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/zlib_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/bzip_stream.cpp)
