# Envelope data and storage, the envelope computer with its segment shapes, the circular smoother.
target_sources(tw_envelopes PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/envelope.cpp
    ${CMAKE_CURRENT_LIST_DIR}/envelope_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/envelope_computer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segment_shape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/segment_shape_sse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smoothing_filter.cpp)
