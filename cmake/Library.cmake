# ostwick_add_library(NAME [SOURCES src...] [EXCLUDE file...] [LIBS lib...] [PRIVATE_LIBS lib...])
# The static library of the folder it is called from: every .cpp file of the folder (less those named in
# EXCLUDE, plus SOURCES, such as generated files), its headers included by their path from the top of the
# tree, linked with LIBS for its users and with PRIVATE_LIBS for itself only.
function(ostwick_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;EXCLUDE;LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources} ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(L_LIBS)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  endif()
  if(L_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE_LIBS})
  endif()
endfunction()
