# Installing and packaging: the program and its man page in the usual
# places, a .deb made by CPack on Linux and a .zip with telquin.exe, the
# README and the example list for Windows.
include(GNUInstallDirs)

if(WIN32)
  # The .zip unpacks to one folder holding everything side by side; the
  # program looks for TelquinList.txt in the folder it is started in.
  install(TARGETS telquin RUNTIME DESTINATION .)
  install(FILES README.md LICENSE examples/TelquinList.txt DESTINATION .)
else()
  # Debian keeps manual pages and changelogs compressed, with no name or
  # time in the gzip header so that two builds give the same bytes.
  function(telquin_gzip source target)
    execute_process(COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source}
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/${target} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  endfunction()
  telquin_gzip(man/telquin.1 telquin.1.gz)
  telquin_gzip(cmake/debian-changelog changelog.gz)

  install(TARGETS telquin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/telquin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/TelquinList.txt ${PROJECT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

set(CPACK_PACKAGE_NAME telquin)
set(CPACK_PACKAGE_VENDOR "telquin developers")
set(CPACK_PACKAGE_CONTACT "telquin developers <telquin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find telephone numbers by name in a console")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "telquin loads a phone list (TelquinList.txt in the current directory, or\n"
  "the file given with -f) and shows every person whose first name and\n"
  "surname, in either order, begin with the text typed, or whose number\n"
  "holds the digits typed. One key press starts the next search or quits; a\n"
  "name on the command line is answered at once, with grep's exit status.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies come from dpkg-shlibdeps (dpkg-dev) on the built binary.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
