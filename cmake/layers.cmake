# The layers of src/ as tools/layers.txt lists them, one static library each.
# q4_layer(LAYER [LIBRARY...]) builds q4_LAYER from src/LAYER/*.cpp (less the
# files with rights of their own, such as a front end's main) and links it to
# the layers it may include, then to the LIBRARYs given.
#
# Include rights: a layer's own sources see only its own folder and, through
# the links, the folders of the layers below it; an include of any other folder
# does not compile. (The rule itself is narrower, only the folders its line
# names; tools/check_layers.py checks that.) Every other target of the build
# sees all of src/.
get_filename_component(Q4_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${Q4_ROOT}/tools/layers.txt)
include_directories(${Q4_ROOT}/src)

file(STRINGS ${Q4_ROOT}/tools/layers.txt q4_layer_lines REGEX "^layer ")
set(q4_layers "")
set(q4_files_with_own_rights "")
foreach(line ${q4_layer_lines})
  string(REGEX REPLACE " +" ";" words "${line}")
  list(POP_FRONT words keyword entry)
  if(entry MATCHES "/")
    list(APPEND q4_files_with_own_rights ${entry})
  else()
    list(APPEND q4_layers ${entry})
    set(q4_rights_${entry} ${words})
  endif()
endforeach()

function(q4_layer layer)
  if(NOT layer IN_LIST q4_layers)
    message(FATAL_ERROR "q4_layer(${layer}): tools/layers.txt has no line \"layer ${layer} ...\"")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${Q4_ROOT}/src/${layer}/*.cpp)
  foreach(file ${q4_files_with_own_rights})
    list(REMOVE_ITEM sources ${Q4_ROOT}/src/${file})
  endforeach()
  if(NOT sources)  # a layer that has no code yet still links
    set(sources ${CMAKE_BINARY_DIR}/empty_${layer}.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(q4_${layer} STATIC ${sources})

  # The folder seen as <layer>/ through a link of its own, so that only it is visible.
  set(headers ${CMAKE_BINARY_DIR}/layer_headers/${layer})
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${Q4_ROOT}/src/${layer} ${headers}/${layer} SYMBOLIC)
  set_property(TARGET q4_${layer} PROPERTY INCLUDE_DIRECTORIES ${headers})
  set_property(TARGET q4_${layer} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${headers})

  set(below "")
  foreach(right ${q4_rights_${layer}})
    list(APPEND below q4_${right})
  endforeach()
  target_link_libraries(q4_${layer} PUBLIC ${below} ${ARGN})
endfunction()
