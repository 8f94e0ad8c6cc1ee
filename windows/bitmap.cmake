# Colours, geometry, bitmaps, alpha masks, the font interface, text layout and the drawing
# interface. Bit-exact drawing: no contraction of floating-point operations.
set(tw_windows_drawing_sources
    ${CMAKE_CURRENT_LIST_DIR}/alpha_mask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/base_bitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/color.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_layout.cpp)
target_sources(tw_windows PRIVATE ${tw_windows_drawing_sources})
set_source_files_properties(${tw_windows_drawing_sources} PROPERTIES COMPILE_OPTIONS
                            -ffp-contract=off)
