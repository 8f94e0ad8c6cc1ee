target_sources(tw_streams PRIVATE ${CMAKE_CURRENT_LIST_DIR}/md5_stream.cpp)
