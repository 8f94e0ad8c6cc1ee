# MIDI controller assignments, note controllers and the multiparameters' stored form.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/midi_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi_controller_defaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midi_controller_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/multi_parameter_storage.cpp)
