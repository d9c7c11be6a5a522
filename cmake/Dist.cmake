# Assembles the install folder dist/<arch>: programs, libraries and the files the program expects.
#   zelmio_dist_target(<target> [<sub-folder>])   a built program or library
#   zelmio_dist_file(<source file> [<sub-folder>]) a file of the source tree or the build
#   zelmio_dist_folder(<sub-folder>)              an empty folder
get_property(_targets GLOBAL PROPERTY ZELMIO_DIST_TARGETS)
get_property(_files GLOBAL PROPERTY ZELMIO_DIST_FILES)
get_property(_folders GLOBAL PROPERTY ZELMIO_DIST_FOLDERS)
set(_cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMIO_DIST_DIR})
set(_deps)
foreach(entry IN LISTS _folders)
  list(APPEND _cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMIO_DIST_DIR}/${entry})
endforeach()
foreach(entry IN LISTS _targets)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 tgt)
  list(GET pair 1 sub)
  list(APPEND _cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMIO_DIST_DIR}/${sub}
                    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${tgt}> ${ZELMIO_DIST_DIR}/${sub})
  list(APPEND _deps ${tgt})
endforeach()
foreach(entry IN LISTS _files)
  string(REPLACE "|" ";" pair "${entry}")
  list(GET pair 0 src)
  list(GET pair 1 sub)
  list(APPEND _cmds COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELMIO_DIST_DIR}/${sub}
                    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${ZELMIO_DIST_DIR}/${sub})
endforeach()
get_property(_filedeps GLOBAL PROPERTY ZELMIO_DIST_FILE_DEPS)
add_custom_target(dist ALL ${_cmds} DEPENDS ${_deps} ${_filedeps} VERBATIM)
add_dependencies(dist_prereq dist)
