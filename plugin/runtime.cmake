# The audio plug-in object and its block processing.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/audio_plugin.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/audio_plugin_parameters.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/block_processing.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/processing_setup.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/host_transport.cpp)
