# The browser edition, built with Emscripten (emcmake cmake): the layers and
# the web host compiled to WebAssembly, with the page's own files, into
# ${CMAKE_BINARY_DIR}/site/. The character ROM and the data files are made
# by the tools of a native build, QUINDEL_NATIVE_BUILD (scripts/web.sh
# makes both).
set(native ${QUINDEL_NATIVE_BUILD})
set(WEB_DATA_FILES ${native}/quindel.FNT ${native}/quindel.C32 ${native}/quindel.BGM)
foreach(file ${native}/generated/char_rom_data.cpp ${WEB_DATA_FILES})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: build the native tree first (scripts/web.sh does)")
  endif()
endforeach()

# The web host's program is made by src/host/web/CMakeLists.txt.

set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/host/web/page_calls.js)
set(preload)
foreach(file ${WEB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND preload "SHELL:--preload-file ${file}@/quindel/${name}")
endforeach()
set_target_properties(quindel PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE}
  LINK_DEPENDS "${WEB_LIBRARY};${WEB_DATA_FILES}")
target_link_options(quindel PRIVATE
  # run_under_host catches a host's fault (src/host/common/CMakeLists.txt).
  -sDISABLE_EXCEPTION_CATCHING=0
  # The machine's idle yields to the browser's event loop.
  -sASYNCIFY -sASYNCIFY_IMPORTS=['page_sleep']
  # One fresh instance per game: "play again" starts from power-on.
  -sMODULARIZE=1 -sEXPORT_NAME=createQuindel -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']
  -sEXPORTED_FUNCTIONS=['_main','_web_screen_text','_web_replay_report']
  -lidbfs.js "SHELL:--js-library ${WEB_LIBRARY}" ${preload})

# The page's own files beside the program.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/web/page/*)
set(page_outputs)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${WEB_SITE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${WEB_SITE}/${name}
    DEPENDS ${file})
  list(APPEND page_outputs ${WEB_SITE}/${name})
endforeach()
# The game's icon as the page's.
add_custom_command(OUTPUT ${WEB_SITE}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/icon/quindel.png ${WEB_SITE}/icon.png
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/icon/quindel.png)
list(APPEND page_outputs ${WEB_SITE}/icon.png)
add_custom_target(web_page ALL DEPENDS ${page_outputs})

# The site as served: content-hashed names, index.html naming them, .gz
# files beside (scripts/web_site.js), after the program and the page.
find_program(NODE_PROGRAM NAMES node nodejs REQUIRED)
add_custom_command(OUTPUT ${WEB_SITE}/index.html.gz
  COMMAND ${NODE_PROGRAM} ${CMAKE_SOURCE_DIR}/scripts/web_site.js ${WEB_SITE} ${CMAKE_SOURCE_DIR}/src/host/web/page/index.html
  DEPENDS ${page_outputs} quindel ${CMAKE_SOURCE_DIR}/scripts/web_site.js)
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/index.html.gz)
