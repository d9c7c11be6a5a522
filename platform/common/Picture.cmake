# The codec libraries of the picture functions, linked statically into COMMON.DLL.
target_link_libraries(COMMON_objects PUBLIC deps::jpeg deps::png deps::gif deps::openjp2 deps::tiff deps::exif deps::zlib)
