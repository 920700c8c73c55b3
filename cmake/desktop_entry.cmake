# Run by `cmake --install`: writes the desktop entry for the prefix the
# install goes to and installs it. Under a system prefix the program is on
# every session's PATH and the entry names it plainly; elsewhere (~/.local,
# /opt/...) it names the program by its full path, since a desktop hides
# an entry whose program it cannot find.
#
# In: QUINDEL_DESKTOP_SOURCE (the entry with @QUINDEL_EXEC@), QUINDEL_DESKTOP_OUT,
#     QUINDEL_INSTALL_BINDIR (relative to the prefix, or absolute),
#     QUINDEL_INSTALL_DATADIR (the GNU data folder, relative to the prefix).
if(IS_ABSOLUTE "${QUINDEL_INSTALL_BINDIR}")
  set(program "${QUINDEL_INSTALL_BINDIR}/quindel")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${QUINDEL_INSTALL_BINDIR}/quindel")
endif()
get_filename_component(bindir "${program}" DIRECTORY)
if(bindir MATCHES "^/usr(/local)?/(bin|games)$")
  set(QUINDEL_EXEC quindel)
else()
  if(program MATCHES "[\n\r\t]")
    message(FATAL_ERROR "the program's path ${program} holds a line break or a tab, "
                        "which a desktop entry cannot name")
  endif()
  # Quoted as the desktop entry format has it: inside the quotes \ " ` $
  # take a backslash, every backslash is doubled once more as the value is
  # a string, and % stands for a field code unless doubled.
  string(REPLACE "\\" "\\\\\\\\" exec "${program}")
  string(REPLACE "\"" "\\\\\"" exec "${exec}")
  string(REPLACE "`" "\\\\`" exec "${exec}")
  string(REPLACE "$" "\\\\$" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(QUINDEL_EXEC "\"${exec}\"")
endif()
configure_file("${QUINDEL_DESKTOP_SOURCE}" "${QUINDEL_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QUINDEL_INSTALL_DATADIR}/applications" TYPE FILE FILES "${QUINDEL_DESKTOP_OUT}")
