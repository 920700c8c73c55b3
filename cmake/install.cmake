# `cmake --install`: the game and its data files in one folder of their own
# (the game finds its data beside itself and keeps its records there), a
# link to it in bin/, a desktop entry and an icon.
#
#   cmake --install build --prefix ~/.local
#
# installs ~/.local/lib/quindel/{quindel,quindel.FNT,quindel.C32,quindel.BGM},
# the link ~/.local/bin/quindel, ~/.local/share/applications/quindel.desktop
# and ~/.local/share/icons/hicolor/64x64/apps/quindel.png. The records
# (quindel.SCR) are written in that folder, so it should be one the player
# can write to, as under a prefix in the home folder.
include(GNUInstallDirs)

set(QUINDEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/quindel)

install(TARGETS quindel RUNTIME DESTINATION ${QUINDEL_INSTALL_DIR})
install(FILES ${DATA_FILES} DESTINATION ${QUINDEL_INSTALL_DIR})

# The link, relative so the installed tree can be moved (or staged with
# DESTDIR); the game resolves it through /proc/self/exe to find its data.
file(RELATIVE_PATH QUINDEL_LINK_TARGET /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${QUINDEL_INSTALL_DIR}/quindel)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  message(STATUS \"Installing: \${bin}/quindel -> ${QUINDEL_LINK_TARGET}\")
  file(CREATE_LINK \"${QUINDEL_LINK_TARGET}\" \"\${bin}/quindel\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bin}/quindel\")
")

install(FILES ${CMAKE_SOURCE_DIR}/assets/quindel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icon/quindel.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
