# quorvel_plugin(<name> DESCRIPTION <text> SOURCES ... LIBS ...): a plug-in DLL named
# exactly <name>.dll, with a version resource, exporting its stdcall entry
# undecorated, importing only Windows system DLLs, copied to the dist folder after
# each build.
# The compile flags of a plug-in's code, the same in the DLL and in the library
# that tests and tools link: no exceptions, no run-time type information, no
# guarded statics, no unwind tables (the code never throws), and each function
# in a section of its own, so that the DLL's link (--gc-sections) leaves out
# what it never calls (the helpers that tools and tests use to make a show's
# calls directly, among others).
set(QUORVEL_PLUGIN_FLAGS -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-asynchronous-unwind-tables
  -ffunction-sections)

# The checked build (QUORVEL_CHECKED=ON, `make ... CHECKED=1`): the libraries'
# code once more with undefined-behaviour checks that trap (an illegal
# instruction inside our image, which the exception watch reports with its
# address; no run-time library) and with the stack protector, whose library
# is linked in statically so that the DLLs still import only system DLLs. Its
# plug-ins are never copied to the dist folder.
option(QUORVEL_CHECKED "Build the libraries with trapping undefined-behaviour checks and the stack protector" OFF)
set(QUORVEL_CHECKED_LIBS "")
if(QUORVEL_CHECKED)
  list(APPEND QUORVEL_PLUGIN_FLAGS -fsanitize=undefined -fsanitize-undefined-trap-on-error -fstack-protector-strong)
  foreach(archive libssp_nonshared.a libssp.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A toolchain whose C run-time carries the stack protector has no such archive.
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      list(APPEND QUORVEL_CHECKED_LIBS ${path})
    endif()
  endforeach()
endif()

function(quorvel_plugin name)
  cmake_parse_arguments(P "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  set(PLUGIN_NAME ${name})
  set(PLUGIN_DESCRIPTION "${P_DESCRIPTION}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc @ONLY)
  add_library(${name} SHARED ${P_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
  target_compile_options(${name} PRIVATE ${QUORVEL_PLUGIN_FLAGS})
  # Stripped: the shipped DLL carries no debugging sections.
  target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++ -Wl,--kill-at -Wl,--gc-sections -s)
  target_link_libraries(${name} PRIVATE ${P_LIBS} ${QUORVEL_CHECKED_LIBS})
  if(NOT QUORVEL_CHECKED)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVEL_DIST_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${name}> ${QUORVEL_DIST_DIR}/)
  endif()
endfunction()

# quorvel_core(<name> <dir>): the library's sources without its DLL entry point, as a
# static library that white-box tests link against.
function(quorvel_core name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  list(FILTER P_SOURCES EXCLUDE REGEX "dll_entry\\.cpp$")
  list(FILTER P_SOURCES EXCLUDE REGEX "\\.rc$")
  add_library(${name} STATIC ${P_SOURCES})
  target_compile_options(${name} PRIVATE ${QUORVEL_PLUGIN_FLAGS})
  target_link_libraries(${name} PUBLIC ${P_LIBS} ${QUORVEL_CHECKED_LIBS})
endfunction()
