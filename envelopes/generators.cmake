# The signal generator with its shape tables, storage and shape value, and the ADSR.
target_sources(tw_envelopes PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/signal_generator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signal_generator_shapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signal_generator_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/signal_generator_value.cpp
    ${CMAKE_CURRENT_LIST_DIR}/adsr.cpp)
