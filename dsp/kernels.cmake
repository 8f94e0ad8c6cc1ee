# Vector kernels, the real FFT pair, the signal windows and the modified Bessel function.
set(tw_kernel_sources
    ${CMAKE_CURRENT_LIST_DIR}/vector.cpp ${CMAKE_CURRENT_LIST_DIR}/vector_sse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fft.cpp ${CMAKE_CURRENT_LIST_DIR}/signal_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bessel.cpp)
target_sources(tw_dsp PRIVATE ${tw_kernel_sources})
# Element-wise results are stated per operation in single precision on both paths: no fused
# multiply-add contraction.
set_source_files_properties(${tw_kernel_sources} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
