# Imported static targets for the codec libraries that scripts/build-deps cross-builds
# into ${ZELMIO_DEPS_DIR}/<arch>: deps::zlib deps::jpeg deps::png deps::gif
# deps::openjp2 deps::tiff deps::exif deps::minizip.
if(DEFINED ENV{ZELMIO_DEPS_DIR} AND NOT "$ENV{ZELMIO_DEPS_DIR}" STREQUAL "")
  set(ZELMIO_DEPS_PREFIX "$ENV{ZELMIO_DEPS_DIR}/${ZELMIO_ARCH}")
else()
  set(ZELMIO_DEPS_PREFIX "${ZELMIO_DEPS_DIR}/${ZELMIO_ARCH}")
endif()

set(_zelmio_deps_libs jpeg png16 gif openjp2 tiff exif minizip)
foreach(_lib IN LISTS _zelmio_deps_libs)
  if(NOT EXISTS "${ZELMIO_DEPS_PREFIX}/lib/lib${_lib}.a")
    message(FATAL_ERROR "lib${_lib}.a is missing from ${ZELMIO_DEPS_PREFIX}/lib: "
                        "run scripts/setup (or scripts/build-deps ${ZELMIO_ARCH})")
  endif()
endforeach()

# zlib is Debian's MinGW build (libz-mingw-w64-dev)
find_library(ZELMIO_ZLIB_LIBRARY NAMES libz.a z REQUIRED)

function(zelmio_deps_target name file)
  add_library(deps::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(deps::${name} PROPERTIES
    IMPORTED_LOCATION "${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZELMIO_DEPS_PREFIX}/include")
endfunction()

add_library(deps::zlib STATIC IMPORTED GLOBAL)
set_target_properties(deps::zlib PROPERTIES IMPORTED_LOCATION "${ZELMIO_ZLIB_LIBRARY}")

zelmio_deps_target(jpeg    "${ZELMIO_DEPS_PREFIX}/lib/libjpeg.a")
zelmio_deps_target(png     "${ZELMIO_DEPS_PREFIX}/lib/libpng16.a")
zelmio_deps_target(gif     "${ZELMIO_DEPS_PREFIX}/lib/libgif.a")
zelmio_deps_target(openjp2 "${ZELMIO_DEPS_PREFIX}/lib/libopenjp2.a")
zelmio_deps_target(tiff    "${ZELMIO_DEPS_PREFIX}/lib/libtiff.a")
zelmio_deps_target(exif    "${ZELMIO_DEPS_PREFIX}/lib/libexif.a")
zelmio_deps_target(minizip "${ZELMIO_DEPS_PREFIX}/lib/libminizip.a")

set_property(TARGET deps::png  PROPERTY INTERFACE_LINK_LIBRARIES deps::zlib)
set_property(TARGET deps::tiff PROPERTY INTERFACE_LINK_LIBRARIES deps::jpeg deps::zlib)
set_property(TARGET deps::minizip PROPERTY INTERFACE_LINK_LIBRARIES deps::zlib)
set_property(TARGET deps::minizip APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             "${ZELMIO_DEPS_PREFIX}/include/minizip")
# openjpeg.h declares dllimport unless told the library is static
set_property(TARGET deps::openjp2 PROPERTY INTERFACE_COMPILE_DEFINITIONS OPJ_STATIC)
set_property(TARGET deps::openjp2 APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             "${ZELMIO_DEPS_PREFIX}/include/openjpeg")
