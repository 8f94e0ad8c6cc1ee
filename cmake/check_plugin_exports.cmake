# Run after a plug-in library is linked: fails the build unless the library's dynamic symbol
# table defines exactly the export list (a name left out means a host cannot find an entry; a
# name too many means two plug-ins in one host could bind to each other), or when it carries
# the sanitizer's vptr check.
#
#   cmake -DNM=<nm> -DLIBRARY=<file> -DEXPORTS=<name,name,...> -P check_plugin_exports.cmake
string(REPLACE "," ";" expected "${EXPORTS}")
list(SORT expected)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(defined "")
foreach(line IN LISTS lines)
    # "<address> <type> <name>"
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
        list(APPEND defined ${CMAKE_MATCH_1})
    endif()
endforeach()
list(SORT defined)
if(NOT defined STREQUAL expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${defined})
    set(extra ${defined})
    list(REMOVE_ITEM extra ${expected})
    message(FATAL_ERROR "${LIBRARY} exports the wrong names.\n"
                        "  missing: ${missing}\n  unexpected: ${extra}\n"
                        "Exported functions need C linkage and default visibility "
                        "(extern \"C\" TW_EXPORT, plugin/library_exports.h).")
endif()

# A library built with UBSan's vptr check aborts in real hosts at the first call on a host object
# (the host's type information never matches the project's own interface declarations).
execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE undefined
                RESULT_VARIABLE result)
if(result EQUAL 0 AND undefined MATCHES "__ubsan_handle_dynamic_type_cache_miss")
    message(FATAL_ERROR "${LIBRARY} is built with the sanitizer's vptr check; "
                        "compile it with -fno-sanitize=vptr.")
endif()
