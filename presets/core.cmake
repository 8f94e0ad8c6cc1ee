# The preset manager, presets files and configuration files.
target_sources(tw_presets PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/document_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/preset_manager.cpp)
