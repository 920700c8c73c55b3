# `cmake --install`, by the GNU install folders:
#
#   bin/quindel                                    the game (a distribution may
#                                                  set CMAKE_INSTALL_BINDIR=games)
#   lib/quindel/quindel-window.so                  its window host, loaded when a window
#                                                  opens (QUINDEL_INSTALL_MODULEDIR)
#   share/quindel/quindel.{FNT,C32,BGM}            its data (QUINDEL_INSTALL_DATADIR)
#   share/applications/quindel.desktop             the desktop entry (the program by
#                                                  its full path outside /usr and /usr/local)
#   share/icons/hicolor/NxN/apps/quindel.png       the icon, 16 to 256
#   share/metainfo/io.github.quindel.Quindel.metainfo.xml   the AppStream metadata
#   share/man/man6/quindel.6                       the manual page
#   share/doc/quindel/{README.md,CREDITS}          the player's guide, credits and licences
#   share/doc/quindel/docs/play_screen.png         the README's picture
#   sbin/quindel-board, share/man/man8/quindel-board.8   the hall of fame server, where
#                                                  its libraries are (src/board/CMakeLists.txt)
#
# The game finds its data from its own location (the data folder relative
# to the program's folder is built in), so a moved tree still works. The
# player's records and settings live in the player's own folders, never
# in the install.
#
#   cmake --install build --prefix ~/.local
#
# Building the game's target (as scripts/play.sh does) builds everything
# installed; an install from a build that lacks a file stops before it
# copies anything.
include(GNUInstallDirs)

set(QUINDEL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/quindel" CACHE STRING
    "Folder of the game's data files, under the prefix (Debian: share/games/quindel)")

set(QUINDEL_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/quindel" CACHE STRING
    "Folder of the game's window host module, under the prefix")

foreach(dir BINDIR SBINDIR DATADIR MODULEDIR)
  set(full ${QUINDEL_INSTALL_${dir}})
  if(dir MATCHES "^S?BINDIR$")
    set(full ${CMAKE_INSTALL_${dir}})
  endif()
  if(NOT IS_ABSOLUTE "${full}")
    set(full "/prefix/${full}")
  endif()
  set(QUINDEL_FULL_${dir} ${full})
endforeach()
file(RELATIVE_PATH QUINDEL_DATA_FROM_PROGRAM ${QUINDEL_FULL_BINDIR} ${QUINDEL_FULL_DATADIR})
target_compile_definitions(quindel_shell PRIVATE QUINDEL_DATA_FROM_PROGRAM="${QUINDEL_DATA_FROM_PROGRAM}")
file(RELATIVE_PATH QUINDEL_MODULE_FROM_PROGRAM ${QUINDEL_FULL_BINDIR} ${QUINDEL_FULL_MODULEDIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/host/window_module.cpp PROPERTIES
  COMPILE_DEFINITIONS QUINDEL_MODULE_FROM_PROGRAM="${QUINDEL_MODULE_FROM_PROGRAM}")

if(TARGET quindel-board)
  file(RELATIVE_PATH QUINDEL_GAME_FROM_BOARD ${QUINDEL_FULL_SBINDIR} ${QUINDEL_FULL_BINDIR})
  if(QUINDEL_GAME_FROM_BOARD STREQUAL "")
    set(QUINDEL_GAME_FROM_BOARD ".")
  endif()
  target_compile_definitions(quindel-board PRIVATE QUINDEL_GAME_FROM_BOARD="${QUINDEL_GAME_FROM_BOARD}")
endif()

add_dependencies(quindel icons manual_page)
set(QUINDEL_BUILT_INSTALLS $<TARGET_FILE:quindel> ${DATA_FILES} ${ICON_FILES} ${CMAKE_BINARY_DIR}/quindel.6)
if(TARGET quindel_window)
  list(APPEND QUINDEL_BUILT_INSTALLS $<TARGET_FILE:quindel_window>)
endif()
install(CODE "
  foreach(built ${QUINDEL_BUILT_INSTALLS})
    if(NOT EXISTS \"\${built}\")
      message(FATAL_ERROR \"\${built} is not built: build first (cmake --build ${CMAKE_BINARY_DIR}); nothing was installed\")
    endif()
  endforeach()")

install(TARGETS quindel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quindel_window)
  install(TARGETS quindel_window LIBRARY DESTINATION ${QUINDEL_INSTALL_MODULEDIR})
endif()
install(FILES ${DATA_FILES} DESTINATION ${QUINDEL_INSTALL_DATADIR})

install(CODE "
  set(QUINDEL_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/assets/quindel.desktop.in\")
  set(QUINDEL_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/install/quindel.desktop\")
  set(QUINDEL_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(QUINDEL_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/desktop_entry.cmake\")")
install(FILES ${CMAKE_SOURCE_DIR}/assets/quindel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME io.github.quindel.Quindel.metainfo.xml)
install(FILES ${CMAKE_BINARY_DIR}/quindel.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CREDITS
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The picture the README shows, where its link looks for it.
install(FILES ${CMAKE_SOURCE_DIR}/docs/play_screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
if(EXISTS ${CMAKE_SOURCE_DIR}/docs/scripting.md)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/scripting.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
foreach(size ${ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}/quindel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
