# Install rules, and the Debian package made from them by CPack (`make deb`).

# Directories made by the installation are world-readable whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The manual pages are installed compressed, as man finds them and Debian wants them; -n keeps
# the name and the time out of the file, so that two builds give the same bytes. The program's is
# in section 6, the teacher's tool's in section 1.
find_program(KORVANE_GZIP gzip REQUIRED)
set(KORVANE_MAN_PAGES)
foreach(page korvane.6 korvane-classe.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${KORVANE_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page})
  list(APPEND KORVANE_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(korvane_man_page ALL DEPENDS ${KORVANE_MAN_PAGES})

install(TARGETS korvane korvane-classe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KORVANE_DATA_FILES_SOURCES} DESTINATION ${KORVANE_INSTALL_DATADIR})
install(FILES ${CMAKE_BINARY_DIR}/man/korvane.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/korvane-classe.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES desktop/fr.ventoria.korvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/fr.ventoria.korvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES desktop/korvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES desktop/korvane.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES data/source/LISEZMOI.txt README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package: CPack's DEB generator, its dependencies found by dpkg-shlibdeps. Configured
# with -DKORVANE_PACKAGE=ON (see `make deb`), which also builds with Debian's hardening flags
# and ships the copyright and changelog that a Debian package must carry.
option(KORVANE_PACKAGE "Build the Debian package" OFF)
if(KORVANE_PACKAGE)
  set(KORVANE_MAINTAINER "Les auteurs de KORVANE <korvane@ventoria.fr>"
      CACHE STRING "The package's maintainer")
  configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${KORVANE_GZIP} -9n -c ${CMAKE_BINARY_DIR}/packaging/changelog
            > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
  add_custom_target(korvane_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME korvane)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME korvane)
  set(CPACK_PACKAGE_VENDOR "Ventoria")
  set(CPACK_PACKAGE_CONTACT "${KORVANE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "French teaching program on pen names and real names")
  # The extended description, after the summary line; CPack indents every line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"KORVANE teaches which writers, artists and public figures are known under a
pen name (pseudonyme) and what their real names are (vrai nom). The pupil
reads a ten-page Guide and a Lesson of 150 pairs, takes a multiple-choice
test of 75 or 150 questions, sees the score with a rating, fills in a record
card and saves or prints a score sheet.

The program is in French. It runs full-screen in an 80x25 terminal screen,
driven from the keyboard with function keys, in colour or monochrome, with
sound through SDL and printing through CUPS.

A teacher's tool, korvane-classe, prepares a class folder that the pupils'
group shares: the data files, the class's commented settings and the
folder's rights, and says what is left to do.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Sound and printing: their libraries are loaded when first needed, and the program runs
  # silently and without a printer when they are missing, so they are recommended only (the
  # program is not linked with them, so dpkg-shlibdeps does not make them dependencies).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, libcups2")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  include(CPack)
endif()
