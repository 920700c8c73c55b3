# The game's data files, built from assets/ beside the executable.
set(DATA_FILES)

if(TARGET font_builder)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/quindel.FNT
    COMMAND font_builder ${UNIFONT_DIR}/unifont.hex ${CMAKE_BINARY_DIR}/quindel.FNT
    DEPENDS font_builder ${UNIFONT_DIR}/unifont.hex
    COMMENT "Building the glyph font quindel.FNT")
  list(APPEND DATA_FILES ${CMAKE_BINARY_DIR}/quindel.FNT)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/assets/music/quindel.bgm)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/quindel.BGM
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/music/quindel.bgm
            ${CMAKE_BINARY_DIR}/quindel.BGM
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/music/quindel.bgm
    COMMENT "Copying the music file quindel.BGM")
  list(APPEND DATA_FILES ${CMAKE_BINARY_DIR}/quindel.BGM)
endif()

file(GLOB ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.png)
if(TARGET pattern_compiler AND ART_SOURCES)
  include(${CMAKE_SOURCE_DIR}/assets/art/patterns.cmake)
endif()

add_custom_target(data_files ALL DEPENDS ${DATA_FILES})
add_dependencies(quindel data_files)
