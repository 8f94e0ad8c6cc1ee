# Parameter records, the parameter table builder, automation adapters and special parameters.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/parameter_description.cpp)
