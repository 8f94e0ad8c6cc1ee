# The maker's plug-in class, its instance creation and the deliverables' constant records.
target_sources(tw_effect PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/deliverables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tarvelwork_audio_effect_plugin.cpp)
