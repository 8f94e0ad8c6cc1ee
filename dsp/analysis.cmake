# FFT reader and pitch detector, the spectrum analyzer engine and its analysis pipeline.
target_sources(tw_dsp PRIVATE ${CMAKE_CURRENT_LIST_DIR}/analyzer_enums.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/analyzer_pipeline.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/analyzer_settings.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/fft_reader.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/frequency_axis.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/pitch_detector.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/spectral_analyzer.cpp)
