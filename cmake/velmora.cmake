# velmora_subsystem(NAME [DEPS lib...] [SYSTEM lib...])
# Builds one static library from the .cpp files of the current source directory (not its
# subfolders; platform folders add their own). Headers are included as "<subsystem>/file.h".
function(velmora_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                            ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM})
endfunction()
