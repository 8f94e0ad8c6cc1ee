# The MIDI processor.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/midi_processor.cpp)
