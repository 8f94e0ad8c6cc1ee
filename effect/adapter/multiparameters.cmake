# The four multiparameters of the effect adapter: model, applying, switch glides and learning.
target_sources(tw_effect PRIVATE ${CMAKE_CURRENT_LIST_DIR}/multi_parameter.cpp)
