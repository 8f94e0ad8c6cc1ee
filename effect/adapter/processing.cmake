# The effect adapter's block processing, meters, random settings and MIDI handling.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/adapter_processing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/adapter_midi.cpp)
