target_sources(tw_streams PRIVATE ${CMAKE_CURRENT_LIST_DIR}/socket_stream.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/tcp_client.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/http_stream.cpp)
