# Install rules and packages. Everything goes to the GNU layout under the
# prefix, also in a Windows .zip, so that one list of files describes every
# package: bin/qhfit, the manual page, and README, LICENSE and the sample
# observation file under share/doc/qhfit.
include(GNUInstallDirs)

install(TARGETS qhfit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES man/qhfit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE CHANGELOG.md examples/warta.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME qhfit)
set(CPACK_PACKAGE_VENDOR "The qhfit developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "A console program for hydrologists: it reads an observation file of
gaugings (stage H, discharge Q), fits the power form Q = a*(H-b)^m or the
quadratic Q = a0 + a1*H + a2*H^2 by least squares, and prints the parameters
with two agreement measures. The dialogue is in Polish.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(WIN32)
  # The system name (win64 or win32) comes from the pointer size, so each
  # Windows build gives its own .zip.
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The qhfit developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
