# The four multiparameters of the effect adapter: targets, model and the adapter's side.
target_sources(tw_effect PRIVATE ${CMAKE_CURRENT_LIST_DIR}/multi_parameter_target.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/multi_parameter.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/multi_parameter_adapter.cpp)
