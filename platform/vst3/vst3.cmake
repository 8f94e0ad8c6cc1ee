target_sources(tw_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/component.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edit_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/funknown.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plugin_factory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/string128.cpp)
