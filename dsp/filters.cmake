# Filters, filter design, the biquad states, FFT convolution and up- and down-sampling.
target_sources(tw_dsp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/biquad.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/equalizer_channel_state.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/fft_convolver.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/filter.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/filter_cascade.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/filter_guard.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/fir_stage.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/resampler.cpp)
