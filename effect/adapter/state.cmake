# The stored state document, the active preset list, the program slots and A-B-C-D morphing.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/state_document.cpp
    ${CMAKE_CURRENT_LIST_DIR}/active_presets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_slots.cpp
    ${CMAKE_CURRENT_LIST_DIR}/morphing.cpp)
