# Run by the build: a platform's own headers belong to its host alone, and
# so do a host's own headers (what hosts share is in host/common/). SDL is
# included only under src/host/sdl/, Emscripten's only under src/host/web/;
# anywhere else the build stops here (the layers' include roots cannot catch
# these, since the system's include folders are open to every target).
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
set(faults)
foreach(source ${sources})
  file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|emscripten)")
  # A host's own headers stay in it too.
  file(STRINGS ${source} host_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"host/(headless|sdl|web)/")
  foreach(line ${host_lines})
    string(REGEX MATCH "host/(headless|sdl|web)/" host "${line}")
    if(NOT name MATCHES "^src/${host}")
      list(APPEND faults "${name}: ${line}")
    endif()
  endforeach()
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
  message(FATAL_ERROR "a platform or host header outside its host:\n  ${text}")
endif()
