# quillbox_add_plugin: one plug-in library, laid out as the VST 3 bundle and the VST 2.4 file.
#
#   quillbox_add_plugin(<NAME> SOURCES <file>... [LIBRARIES <target>...]
#                       [INTERFACE_FUNCTION <name>] [NO_INSTALL] [NO_EDITOR_SHELL])
#
# Builds the MODULE library <NAME>.so (no "lib" prefix) from the sources and the library entry
# with the host entries (the OBJECT library tw_plugin_entry). It exports exactly the names of the
# global property TW_PLUGIN_EXPORTS and the interface function; everything else is hidden, bound
# inside the library (-Bsymbolic) and resolved at link time (--no-undefined); the build fails
# when the linked library's dynamic symbols differ from that list. The interface function's name
# comes from the deliverable line TW_DEFINE_DELIVERABLE(<row name>, <effect class>) in one of the
# SOURCES (effect/adapter/deliverable_library.h): the effect class followed by "Interface". A
# library that defines its interface function by hand names it with INTERFACE_FUNCTION; it must
# have C linkage and default visibility (extern "C" TW_EXPORT, from plugin/library_exports.h),
# because the library's own sources are compiled with hidden visibility. A library with the
# deliverable line is recorded once here, with its effect class, that source's headers from
# plugins/ and its LIBRARIES: the lists of every deliverable are built from this record
# (quillbox_add_deliverable_effects).
#
# Build tree:
#   ${CMAKE_BINARY_DIR}/bundle/vst3/<NAME>.vst3/Contents/<arch>-linux/<NAME>.so  (the library)
#   ${CMAKE_BINARY_DIR}/bundle/vst/<NAME>.so                                     (a copy)
# Target properties (absolute paths): TW_VST3_BUNDLE (the .vst3 folder), TW_VST3_BUNDLE_FILE,
# TW_VST2_FILE; TW_PLUGIN_EXPORT_NAMES holds the exported names once configuration is done.
# Installed (unless NO_INSTALL) into .vst3/<NAME>.vst3/Contents/<arch>-linux/ and .vst/ under the
# install prefix: `cmake --install <build> --prefix $HOME` puts them where hosts look (~/.vst3,
# ~/.vst).

set(QUILLBOX_PLUGIN_EXPORTS_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/plugin_exports.map.in)
# Run after each link: the library must define exactly its export list.
set(QUILLBOX_PLUGIN_EXPORTS_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_plugin_exports.cmake)

# The folder of the bundle that holds the binary: "x86_64-linux" on this platform.
if(CMAKE_SYSTEM_PROCESSOR)
    set(QUILLBOX_BUNDLE_ARCHITECTURE "${CMAKE_SYSTEM_PROCESSOR}-linux")
else()
    set(QUILLBOX_BUNDLE_ARCHITECTURE "x86_64-linux")
endif()

function(quillbox_add_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_INSTALL;NO_EDITOR_SHELL" "INTERFACE_FUNCTION"
                          "SOURCES;LIBRARIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR
                "quillbox_add_plugin(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_SOURCES)
        message(FATAL_ERROR "quillbox_add_plugin(${name}): no SOURCES")
    endif()

    set(effect_class "")
    set(effect_headers "")
    if(NOT arg_INTERFACE_FUNCTION)
        _quillbox_read_deliverable_line(${name} effect_class effect_headers ${arg_SOURCES})
        if(effect_class)
            set(arg_INTERFACE_FUNCTION "${effect_class}Interface")
        endif()
    endif()

    set(bundle ${CMAKE_BINARY_DIR}/bundle/vst3/${name}.vst3)
    set(binary_folder ${bundle}/Contents/${QUILLBOX_BUNDLE_ARCHITECTURE})
    set(vst2_folder ${CMAKE_BINARY_DIR}/bundle/vst)
    set(export_map ${CMAKE_CURRENT_BINARY_DIR}/${name}_exports.map)

    add_library(${name} MODULE ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE tw_plugin_entry ${arg_LIBRARIES} tw_warnings)
    if(NOT arg_NO_EDITOR_SHELL)
        # Every deliverable opens the effect editor shell; the registration is compiled into the
        # library itself so that the linker keeps it.
        get_property(shell_source GLOBAL PROPERTY TW_EFFECT_EDITOR_SHELL_SOURCE)
        target_sources(${name} PRIVATE ${shell_source})
        target_link_libraries(${name} PRIVATE tw_effect_editor)
    endif()
    # $<1:...> keeps multi-config generators from appending a configuration folder.
    set_target_properties(
        ${name}
        PROPERTIES PREFIX ""
                   OUTPUT_NAME ${name}
                   SUFFIX ".so"
                   LIBRARY_OUTPUT_DIRECTORY $<1:${binary_folder}>
                   CXX_VISIBILITY_PRESET hidden
                   VISIBILITY_INLINES_HIDDEN ON
                   LINK_DEPENDS ${export_map}
                   TW_VST3_BUNDLE ${bundle}
                   TW_VST3_BUNDLE_FILE ${binary_folder}/${name}.so
                   TW_VST2_FILE ${vst2_folder}/${name}.so
                   TW_PLUGIN_INTERFACE_FUNCTION "${arg_INTERFACE_FUNCTION}")
    target_link_options(${name} PRIVATE -Wl,--version-script=${export_map} -Wl,-Bsymbolic)
    # Clang leaves the sanitizer runtimes out of shared libraries (the program brings them), so
    # their symbols stay undefined there; everywhere else nothing may stay unresolved.
    if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (TW_SANITIZE OR TW_SANITIZE_THREAD
                                                       OR TW_BUILD_FUZZ)))
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()

    if(arg_INTERFACE_FUNCTION)
        # Pulls the function out of the LIBRARIES even when no source refers to it.
        target_link_options(${name} PRIVATE -Wl,--undefined=${arg_INTERFACE_FUNCTION})
    endif()

    set(export_check "")
    if(CMAKE_NM)
        set(export_check
            COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${name}>
            "-DEXPORTS=$<JOIN:$<TARGET_PROPERTY:${name},TW_PLUGIN_EXPORT_NAMES>,$<COMMA>>" -P
            ${QUILLBOX_PLUGIN_EXPORTS_CHECK})
    endif()
    add_custom_command(
        TARGET ${name}
        POST_BUILD ${export_check}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${vst2_folder}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}>
                ${vst2_folder}/${name}.so
        VERBATIM)

    # The export list is read at the end of the configuration, so that host entries appended to
    # TW_PLUGIN_EXPORTS after this call still count. (A deferred call expands its arguments when
    # it runs: EVAL puts the values in now.)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL
                   _quillbox_write_plugin_exports [[${name}]] [[${export_map}]])")

    if(effect_class)
        # The record of the deliverable that the lists of every deliverable are built from
        # (quillbox_add_deliverable_effects).
        set_property(GLOBAL APPEND PROPERTY TW_DELIVERABLE_PLUGINS ${name})
        set_target_properties(${name} PROPERTIES TW_EFFECT_CLASS ${effect_class}
                                                 TW_EFFECT_HEADERS "${effect_headers}"
                                                 TW_EFFECT_LIBRARIES "${arg_LIBRARIES}")
    endif()

    if(NOT arg_NO_INSTALL)
        # The installer carries every installed deliverable.
        set_property(GLOBAL APPEND PROPERTY TW_INSTALLED_PLUGINS ${name})
        install(TARGETS ${name}
                LIBRARY DESTINATION .vst3/${name}.vst3/Contents/${QUILLBOX_BUNDLE_ARCHITECTURE})
        # The same library again (installed as a target so that --strip applies to it too).
        install(TARGETS ${name} LIBRARY DESTINATION .vst)
        # The default style pack beside each library: editors fall back to it when the pack
        # built into the library cannot be read, and users add their own packs beside it.
        install(FILES ${CMAKE_BINARY_DIR}/styles/pack/twstyle.twrf
                DESTINATION .vst3/${name}.vst3/Contents/${QUILLBOX_BUNDLE_ARCHITECTURE})
        install(FILES ${CMAKE_BINARY_DIR}/styles/pack/twstyle.twrf DESTINATION .vst)
    endif()
endfunction()

# The effect class named by the deliverable line of the sources (TW_DEFINE_DELIVERABLE(<row name>,
# <effect class>...)) into <class_variable>, and that source's includes from plugins/ (the effect's
# headers) into <headers_variable>; both empty when no source holds the line. A changed line
# reconfigures.
function(_quillbox_read_deliverable_line name class_variable headers_variable)
    set(found "")
    set(headers "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(NOT EXISTS ${path})
            continue()
        endif()
        file(STRINGS ${path} lines REGEX "^TW_DEFINE_DELIVERABLE\\(")
        if(lines)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
            list(GET lines 0 line)
            if(NOT line MATCHES "^TW_DEFINE_DELIVERABLE\\( *[A-Za-z0-9_]+, *([A-Za-z0-9_]+)")
                message(FATAL_ERROR "quillbox_add_plugin(${name}): cannot read the effect class "
                                    "of `${line}` in ${source}")
            endif()
            set(found "${CMAKE_MATCH_1}")
            file(STRINGS ${path} includes REGEX "^#include \"plugins/[^\"]+\"")
            set(headers "")
            foreach(include IN LISTS includes)
                string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${include}")
                list(APPEND headers ${header})
            endforeach()
        endif()
    endforeach()
    set(${class_variable} "${found}" PARENT_SCOPE)
    set(${headers_variable} "${headers}" PARENT_SCOPE)
endfunction()

# quillbox_add_deliverable_effects(<target>): the INTERFACE library <target> over the effects of
# every deliverable recorded so far by quillbox_add_plugin (call it after the plug-ins' folders).
# It links every deliverable's LIBRARIES and gives the generated header
# "plugins/deliverable_effects.h": the effects' headers and TW_DELIVERABLE_EFFECTS(X), which
# expands to X(<row name>, <effect class>) once per deliverable, in the order of the names.
function(quillbox_add_deliverable_effects target)
    get_property(plugins GLOBAL PROPERTY TW_DELIVERABLE_PLUGINS)
    list(SORT plugins)
    set(headers "")
    set(libraries "")
    set(rows "")
    foreach(plugin IN LISTS plugins)
        get_target_property(effect_class ${plugin} TW_EFFECT_CLASS)
        get_target_property(effect_headers ${plugin} TW_EFFECT_HEADERS)
        get_target_property(effect_libraries ${plugin} TW_EFFECT_LIBRARIES)
        list(APPEND headers ${effect_headers})
        list(APPEND libraries ${effect_libraries})
        string(APPEND rows " \\\n    X(${plugin}, ${effect_class})")
    endforeach()
    list(REMOVE_DUPLICATES headers)
    list(SORT headers)
    list(REMOVE_DUPLICATES libraries)
    set(include_lines "")
    foreach(header IN LISTS headers)
        string(APPEND include_lines "#include \"${header}\"\n")
    endforeach()
    set(content "// Written by the build from the plug-ins' quillbox_add_plugin calls: the effect\n")
    string(APPEND content "// of every deliverable.\n#pragma once\n\n${include_lines}\n")
    string(APPEND content "#define TW_DELIVERABLE_EFFECTS(X)${rows}\n")
    set(folder ${CMAKE_BINARY_DIR}/generated)
    # Rewritten only when the record changes, so that an unchanged configuration rebuilds nothing.
    file(CONFIGURE OUTPUT ${folder}/plugins/deliverable_effects.h CONTENT "${content}" @ONLY)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${folder})
    target_link_libraries(${target} INTERFACE ${libraries})
endfunction()

# Writes the version script of the plug-in: global the export names, local everything else.
function(_quillbox_write_plugin_exports name export_map)
    get_property(exports GLOBAL PROPERTY TW_PLUGIN_EXPORTS)
    get_target_property(interface_function ${name} TW_PLUGIN_INTERFACE_FUNCTION)
    if(interface_function)
        list(APPEND exports ${interface_function})
    endif()
    list(REMOVE_DUPLICATES exports)
    list(SORT exports)
    set_target_properties(${name} PROPERTIES TW_PLUGIN_EXPORT_NAMES "${exports}")
    set(QUILLBOX_EXPORT_LINES "")
    foreach(export IN LISTS exports)
        string(APPEND QUILLBOX_EXPORT_LINES "        ${export};\n")
    endforeach()
    configure_file(${QUILLBOX_PLUGIN_EXPORTS_TEMPLATE} ${export_map} @ONLY)
endfunction()

# quillbox_add_plugin_tests(<Name> <MACRO PREFIX> SOURCES <file>... [LIBRARIES <target>...]
#                           [LIBRARY <target>]):
# the deliverable's test program from the listed files of its tests/ folder (through
# tw_add_folder_tests, linked with its library tw_<folder>, or LIBRARY where that name is taken,
# the test fixtures and the test hosts), built after the plug-in library, whose two files it finds
# in <PREFIX>_VST3_FILE and <PREFIX>_VST2_FILE.
function(quillbox_add_plugin_tests name prefix)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "LIBRARY" "LIBRARIES;SOURCES")
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(NOT arg_LIBRARY)
        set(arg_LIBRARY tw_${folder})
    endif()
    tw_add_folder_tests(${arg_LIBRARY} LIBRARIES tw_testing tw_test_hosts ${arg_LIBRARIES}
                        SOURCES ${arg_SOURCES})
    if(NOT TW_BUILD_TESTS)
        return()
    endif()
    target_compile_definitions(
        ${arg_LIBRARY}_tests
        PRIVATE "${prefix}_VST3_FILE=\"$<TARGET_PROPERTY:${name},TW_VST3_BUNDLE_FILE>\""
                "${prefix}_VST2_FILE=\"$<TARGET_PROPERTY:${name},TW_VST2_FILE>\"")
    add_dependencies(${arg_LIBRARY}_tests ${name})
endfunction()
