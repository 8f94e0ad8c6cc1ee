# Editor hosting and the automation update thread.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/editor_hosting.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/automation_update_thread.cpp)
