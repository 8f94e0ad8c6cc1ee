# Parameter records, the parameter table builder, automation adapters and special parameters.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/parameter_description.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/parameter_table.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/automation_adapter.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/automation_adapter_kinds.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/special_parameter.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/host_sync.cpp)
