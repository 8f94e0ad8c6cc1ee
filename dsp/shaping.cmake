# Saturation curves, parameter ramps and the gain stage, the delay lines with their interpolated
# reads, and the oscillator's wave table.
target_sources(tw_dsp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/saturation.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/parameter_ramp.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/gain_stage.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/delay.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/delay_sinc_kernel.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/vibrato.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/lfo_table.cpp)
