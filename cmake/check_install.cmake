# The install command end to end: installs the build tree into a scratch prefix and fails unless
# every installed plug-in lies in its VST 3 bundle and in the VST 2.4 folder with the style pack
# "twstyle.twrf" beside it, byte for byte the pack the build made. The prefix is removed after a
# pass and kept after a failure, for a look.
#
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<scratch folder> -DPLUGINS=<name,name,...>
#         -DARCHITECTURE=<x86_64-linux> -DPACK=<build tree>/styles/pack/twstyle.twrf
#         -P check_install.cmake
foreach(variable BUILD_DIR PREFIX PLUGINS ARCHITECTURE PACK)
    if(NOT ${variable})
        message(FATAL_ERROR "check_install.cmake: -D${variable}=... expected")
    endif()
endforeach()
string(REPLACE "," ";" plugins "${PLUGINS}")

# Only the prefix decides where files go.
unset(ENV{DESTDIR})
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed:\n${output}")
endif()

file(SHA256 ${PACK} expected_pack)
set(failures "")
foreach(plugin IN LISTS plugins)
    set(bundle_folder ${PREFIX}/.vst3/${plugin}.vst3/Contents/${ARCHITECTURE})
    foreach(folder ${bundle_folder} ${PREFIX}/.vst)
        if(NOT EXISTS ${folder}/${plugin}.so)
            list(APPEND failures "missing ${folder}/${plugin}.so")
        endif()
        if(NOT EXISTS ${folder}/twstyle.twrf)
            list(APPEND failures "missing ${folder}/twstyle.twrf")
            continue()
        endif()
        file(SHA256 ${folder}/twstyle.twrf installed_pack)
        if(NOT installed_pack STREQUAL expected_pack)
            list(APPEND failures "${folder}/twstyle.twrf differs from ${PACK}")
        endif()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " listed)
    message(FATAL_ERROR "The install into ${PREFIX} is incomplete:\n  ${listed}")
endif()
list(LENGTH plugins count)
message(STATUS "${count} plug-ins installed with twstyle.twrf beside each")
file(REMOVE_RECURSE ${PREFIX})
