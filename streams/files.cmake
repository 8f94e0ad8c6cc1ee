# Paths and system folders, directory listing, file operations, processes, shortcut files and the
# clipboard transfer of memory streams.
target_sources(tw_streams PRIVATE ${CMAKE_CURRENT_LIST_DIR}/path.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/system_path.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/directory.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/file_operations.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/process.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/shortcut.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp)
