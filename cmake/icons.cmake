# The icon: the pixel art of assets/icon at 16, 32 and 64 pixels, each size
# installed made from the nearest art below it at a whole scale, so every
# pixel stays sharp. (The 64-pixel art built into the window host is made
# by src/host/sdl/CMakeLists.txt.)
set(ICON_ART_16 ${CMAKE_SOURCE_DIR}/assets/icon/quindel-16.png)
set(ICON_ART_32 ${CMAKE_SOURCE_DIR}/assets/icon/quindel-32.png)
set(ICON_ART_64 ${CMAKE_SOURCE_DIR}/assets/icon/quindel.png)
# size, art, scale
set(ICON_MAKES 16 16 1  32 32 1  48 16 3  64 64 1  128 64 2  256 64 4)
set(ICON_SIZES)
set(ICON_FILES)
list(LENGTH ICON_MAKES n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET ICON_MAKES ${i} size)
  list(GET ICON_MAKES ${j} art)
  list(GET ICON_MAKES ${k} scale)
  set(out ${CMAKE_BINARY_DIR}/icons/${size}/quindel.png)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND icon_builder scale ${ICON_ART_${art}} ${scale} ${out}
    DEPENDS icon_builder ${ICON_ART_${art}}
    COMMENT "Making the ${size}x${size} icon")
  list(APPEND ICON_SIZES ${size})
  list(APPEND ICON_FILES ${out})
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_FILES})
