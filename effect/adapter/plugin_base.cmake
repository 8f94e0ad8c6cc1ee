# The maker's plug-in class, its instance creation, the deliverables' constant records and the
# value formatters the effects' parameter records share.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/deliverables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parameter_formatters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tarvelwork_audio_effect_plugin.cpp)
