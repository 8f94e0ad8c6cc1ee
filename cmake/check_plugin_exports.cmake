# Run after a plug-in library is linked: fails the build unless the library's dynamic symbol
# table defines exactly the export list (a name left out means a host cannot find an entry; a
# name too many means two plug-ins in one host could bind to each other).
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
