# Run by the build: a platform's own headers belong to its host alone. SDL
# is included only under src/host/sdl/, Emscripten's only under src/host/web/;
# anywhere else the build stops here (the layers' include roots cannot catch
# these, since the system's include folders are open to every target).
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(faults)
foreach(source ${sources})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|emscripten)")
  foreach(line ${lines})
    if(line MATCHES "SDL" AND NOT name MATCHES "^src/host/sdl/")
      list(APPEND faults "${name}: ${line}")
    elseif(line MATCHES "emscripten" AND NOT name MATCHES "^src/host/web/")
      list(APPEND faults "${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "a platform header outside its host:\n  ${text}")
endif()
