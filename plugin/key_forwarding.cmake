# The host key translation shared by the VST 2.4 editor and the VST 3 view.
target_sources(tw_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/key_forwarding.cpp)
