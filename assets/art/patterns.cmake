# The game's pattern file quindel.C32, compiled from the pictures here:
# opening.png gives the opening screen's 27 tiles (codes 0..26), figure.png
# the figure's astride and stretched halves (codes 27..30). The PNGs are the
# sources; tools/art/make_art.py draws them.
set(QUINDEL_ART_IMAGES
  ${CMAKE_SOURCE_DIR}/assets/art/opening.png
  ${CMAKE_SOURCE_DIR}/assets/art/figure.png)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/quindel.C32
  COMMAND pattern_compiler --tile 32x64 -o ${CMAKE_BINARY_DIR}/quindel.C32 ${QUINDEL_ART_IMAGES}
  DEPENDS pattern_compiler ${QUINDEL_ART_IMAGES}
  COMMENT "Compiling the patterns quindel.C32")
list(APPEND DATA_FILES ${CMAKE_BINARY_DIR}/quindel.C32)
