target_sources(tw_foundation PRIVATE ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp)
