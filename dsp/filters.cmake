# Filters, filter design, the biquad states, FFT convolution and up- and down-sampling.
set(tw_filter_sources
    ${CMAKE_CURRENT_LIST_DIR}/biquad.cpp
    ${CMAKE_CURRENT_LIST_DIR}/equalizer_channel_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fft_convolver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filter_cascade.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filter_guard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fir_stage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resampler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/section_cascade_simd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/section_cascade_sse2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/section_cascade_fma.cpp)
target_sources(tw_dsp PRIVATE ${tw_filter_sources})
# The designs and the recursions give the same bits on every target: no fused multiply-add.
set_source_files_properties(${tw_filter_sources} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
# The fused kernel is built for AVX2 and FMA and runs only where the processor reports both.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/section_cascade_fma.cpp
                            PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-mavx2;-mfma")
