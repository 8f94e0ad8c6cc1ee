# The effect interface protocol: message record, effect base classes, host object and factory.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/host_message.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/plugin.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/plugin_description.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/plugin_host.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/plugin_settings.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/plugin_system.cpp)
