# How the main program's folders become libraries, and how their resources join the program.

# zelmio_add_resources(<rc files> [INCLUDES <folders>] [DEPENDS <targets>] [FILES <files>]): resources
# of the main program; FILES are made files the resources embed, which recompile them when they change.
function(zelmio_add_resources)
  cmake_parse_arguments(R "" "" "INCLUDES;DEPENDS;FILES" ${ARGN})
  foreach(rc IN LISTS R_UNPARSED_ARGUMENTS)
    get_filename_component(abs ${rc} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY ZELMIO_RC_FILES "${abs}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZELMIO_RC_INCLUDES ${R_INCLUDES})
  set_property(GLOBAL APPEND PROPERTY ZELMIO_RC_DEPENDS ${R_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZELMIO_RC_EMBEDDED ${R_FILES})
endfunction()

# zelmio_folder_library(<target> [DIR <subfolder>] [USES <libraries...>] [EXCLUDE <file names...>]): one
# folder of the main program as a static library of every .cpp file in it (the current folder, or its
# DIR subfolder). Its folder is on the include path of whoever links it, and only the libraries named
# after USES are on its own: a new file in the folder is picked up as it is, a new dependency is one
# word after USES.
function(zelmio_folder_library target)
  cmake_parse_arguments(L "" "DIR" "USES;EXCLUDE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_DIR)
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${L_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(name IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${dir}/${name})
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${dir})
  target_link_libraries(${target} PUBLIC ${L_USES})
endfunction()

# zelmio_check_exports(<dll target> <.def file>): after each link, the DLL must export exactly the
# .def file's names, undecorated.
function(zelmio_check_exports tgt def)
  if(CMAKE_OBJDUMP)
    add_custom_command(TARGET ${tgt} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=$<TARGET_FILE:${tgt}> -DDEF=${def}
              -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake
      VERBATIM)
  endif()
endfunction()
