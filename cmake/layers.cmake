# One library per layer, each seeing only its own headers and those of the
# layers it links. Every layer's headers sit under src/<layer>/ and are
# included as "<layer>/name.h"; a layer's include root is a folder of the
# build that holds a link to src/<layer> alone, so an include of a layer
# that is not linked (one above) does not build.
set(QUINDEL_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# quindel_layer(NAME FOLDER SOURCES... [LINKS targets...]), called in the
# layer's own src/<folder>/CMakeLists.txt, its sources named from there.
# Every layer declared is noted in the global property QUINDEL_LAYERS, lowest
# first, so what needs them all (the program that exports them to the
# window module) takes them from there.
function(quindel_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LINKS;PRIVATE_LINKS")
  set(root ${QUINDEL_INCLUDE_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/$]")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY QUINDEL_LAYERS ${name})
endfunction()

# Platform headers stay in their hosts: checked at every build.
add_custom_target(platform_includes ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/platform_includes.cmake
  COMMENT "Checking that platform headers stay in their hosts")
