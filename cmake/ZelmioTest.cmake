# Test programs: GoogleTest cross-built from Debian's sources, one ctest test per program, run under Wine.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(NOT TARGET gtest)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
      target_compile_options(${t} PRIVATE -w)
    endif()
  endforeach()
endif()

# Windows form of a path of the build machine (Wine maps / to Z:)
function(zelmio_windows_path out path)
  string(REPLACE "/" "\\\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

zelmio_windows_path(ZELMIO_WIN_DIST_DIR "${ZELMIO_DIST_DIR}")
zelmio_windows_path(ZELMIO_WIN_BUILD_DIR "${CMAKE_BINARY_DIR}")
zelmio_windows_path(ZELMIO_WIN_SOURCE_DIR "${CMAKE_SOURCE_DIR}")

# zelmio_add_test(<name> SOURCES <files...> [LIBS <targets...>] [RESOURCES <rc files>] [TIMEOUT <s>] [PROPERTIES ...])
function(zelmio_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;RESOURCES;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gmock gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZELMIO_TEST_DIST_DIR="${ZELMIO_WIN_DIST_DIR}"
    ZELMIO_TEST_BUILD_DIR="${ZELMIO_WIN_BUILD_DIR}"
    ZELMIO_TEST_SOURCE_DIR="${ZELMIO_WIN_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ${T_PROPERTIES})
  add_dependencies(${name} dist_prereq)
endfunction()

# Tests that start the real program need the install folder assembled first.
if(NOT TARGET dist_prereq)
  add_custom_target(dist_prereq)
endif()
