# Install rules and packages of both programs, in one place. Included after
# every program's target exists.
#
# Linux (and any other Unix): the GNU layout under the prefix, as Debian lays
# out a package: bin/qhfit and bin/qhfit-plot, the manual pages compressed,
# and under share/doc/qhfit the README, the sample observation file, the
# JSON Schema of qhfit-plot's rating file, the licence as `copyright` and
# the changelog as `changelog.gz` in Debian's format. Packages: .deb and .tar.gz.
#
# Windows: one folder, as a Windows user expects it: both .exe files with the
# sample beside them, so that in the unpacked .zip typing warta.txt at the
# first prompt works; the rating file's schema; README.txt and LICENSE.txt
# with CR LF line ends; the manuals as HTML. Packages: .zip and an installer made by NSIS (makensis), which can
# add the folder to PATH.
include(GNUInstallDirs)

set(QHFIT_PROGRAMS qhfit)
if(TARGET qhfit-plot)
  list(APPEND QHFIT_PROGRAMS qhfit-plot)
else()
  # Every install and package holds both programs: without qhfit-plot
  # (plot/CMakeLists.txt) the first install rule refuses, before any file is
  # copied.
  install(CODE [[message(FATAL_ERROR "qhfit-plot was not built, as it needs the Boost.Math headers: install libboost-math-dev and configure again")]])
endif()
set(QHFIT_MANUALS ${PROJECT_SOURCE_DIR}/man/qhfit.1 ${PROJECT_SOURCE_DIR}/man/qhfit-plot.1)
set(QHFIT_MAINTAINER "qhfit developers <qhfit@example.org>"
    CACHE STRING "Maintainer of the packages, as Name <address>")
set(QHFIT_PACKAGE_DESCRIPTION
    "qhfit is a console program for hydrologists: it reads an observation file
of gaugings (stage H, discharge Q), fits the power form Q = a*(H-b)^m or the
quadratic Q = a0 + a1*H + a2*H^2 by least squares, and prints the parameters
with two agreement measures. Its dialogue is in Polish.

qhfit-plot, built from the same code, takes its settings from the command
line for batch use: the parameters and four agreement measures of both forms
as text, CSV or JSON, a rating table, and an SVG picture of the gaugings,
the fitted curves and the residuals.")

add_custom_target(qhfit_documents ALL)
set(documents ${PROJECT_BINARY_DIR}/documents)

if(WIN32)
  find_program(QHFIT_GROFF groff)
  set(html_pages)
  foreach(manual ${QHFIT_MANUALS})
    get_filename_component(name ${manual} NAME_WE)
    list(APPEND html_pages ${documents}/${name}.html)
    if(QHFIT_GROFF)
      add_custom_command(
        OUTPUT ${documents}/${name}.html
        COMMAND ${CMAKE_COMMAND} -DGROFF=${QHFIT_GROFF} -DIN=${manual} -DOUT=${documents}/${name}.html -P
                ${PROJECT_SOURCE_DIR}/cmake/manual_to_html.cmake
        DEPENDS ${manual} ${PROJECT_SOURCE_DIR}/cmake/manual_to_html.cmake
        COMMENT "The manual ${name}(1) as HTML"
        VERBATIM)
    endif()
  endforeach()
  if(NOT QHFIT_GROFF)
    # The programs build without groff; installing and packaging need it.
    install(CODE [[message(FATAL_ERROR "The manuals are installed as HTML, made by groff: install groff and configure again")]])
    set(html_pages)
  endif()
  target_sources(qhfit_documents PRIVATE ${html_pages})
  # Notepad of older Windows shows a file with LF line ends as one line.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/README-windows.txt.in ${documents}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${documents}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  install(TARGETS ${QHFIT_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES examples/warta.txt examples/warta.csv schemas/rating-1.schema.json ${documents}/README.txt
                ${documents}/LICENSE.txt ${html_pages} DESTINATION .)
else()
  # Debian's layout: manual pages and the changelog compressed at the
  # highest level and without a time stamp, so that two builds of the same
  # sources give the same package.
  find_program(QHFIT_GZIP gzip REQUIRED)
  set(man_pages)
  foreach(manual ${QHFIT_MANUALS})
    get_filename_component(name ${manual} NAME)
    add_custom_command(
      OUTPUT ${documents}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${manual} ${documents}/${name}
      COMMAND ${QHFIT_GZIP} -9nf ${documents}/${name}
      DEPENDS ${manual}
      COMMENT "The manual page ${name}, compressed"
      VERBATIM)
    list(APPEND man_pages ${documents}/${name}.gz)
  endforeach()
  add_custom_command(
    OUTPUT ${documents}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${documents}/changelog
            -DPACKAGE=qhfit -DMAINTAINER=${QHFIT_MAINTAINER} -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMAND ${QHFIT_GZIP} -9nf ${documents}/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMENT "CHANGELOG.md in Debian's changelog format"
    VERBATIM)
  target_sources(qhfit_documents PRIVATE ${man_pages} ${documents}/changelog.gz)

  install(TARGETS ${QHFIT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md examples/warta.txt examples/warta.csv schemas/rating-1.schema.json ${documents}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

set(CPACK_PACKAGE_NAME qhfit)
set(CPACK_PACKAGE_VENDOR "The qhfit developers")
set(CPACK_PACKAGE_CONTACT "${QHFIT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${QHFIT_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)

if(WIN32)
  # The system name (win64 or win32) comes from the pointer size, so each
  # Windows build gives its own .zip and installer.
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_RESOURCE_FILE_LICENSE ${documents}/LICENSE.txt)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY qhfit)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY qhfit)
  set(CPACK_NSIS_PACKAGE_NAME "qhfit ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "qhfit ${PROJECT_VERSION}")
  set(CPACK_NSIS_CONTACT "${QHFIT_MAINTAINER}")
  set(CPACK_NSIS_INSTALLED_ICON_NAME qhfit.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MENU_LINKS README.txt "Read me" qhfit.html "qhfit manual" qhfit-plot.html "qhfit-plot manual")
  # The installer's page offers to add the folder to the PATH of all users
  # or of the current user; /ADD_TO_PATH on its command line chooses the
  # current user's for a silent install (/S). The stock steps add and remove
  # <folder>\bin, which this layout does not have, so the folder itself is
  # added and removed here, with the stock functions; the uninstaller reads
  # the choice back from the registry. (CPack's configuration file mangles
  # double quotes and semicolons here, hence NSIS's single quotes and #.)
  set(CPACK_NSIS_MODIFY_PATH ON)
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
      [=[
  Push $CMDLINE
  Push '/ADD_TO_PATH'
  Call StrStr
  Pop $0
  StrCmp $0 '' qhfit_path_chosen
    StrCpy $DO_NOT_ADD_TO_PATH 0
    StrCpy $ADD_TO_PATH_ALL_USERS 0
    StrCpy $ADD_TO_PATH_CURRENT_USER 1
    Push 'DoNotAddToPath'
    Push '0'
    Call ConditionalAddToRegistry
    Push 'AddToPathAllUsers'
    Push '0'
    Call ConditionalAddToRegistry
    Push 'AddToPathCurrentUser'
    Push '1'
    Call ConditionalAddToRegistry
  qhfit_path_chosen:
  StrCmp $DO_NOT_ADD_TO_PATH '1' qhfit_path_done
    Push $INSTDIR
    Call AddToPath
  qhfit_path_done:
]=])
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
      [=[
  StrCmp $DO_NOT_ADD_TO_PATH '1' qhfit_unpath_done
    Push $INSTDIR
    Call un.RemoveFromPath
    # A PATH of the user that held only this folder is removed, not left empty.
    ReadRegStr $0 HKCU 'Environment' 'PATH'
    StrCmp $0 '' 0 qhfit_unpath_done
      DeleteRegValue HKCU 'Environment' 'PATH'
  qhfit_unpath_done:
]=])
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # A package holds stripped programs whatever the build (Debian keeps
  # symbols in packages of their own); `cmake --install` keeps a debug
  # build's.
  set(CPACK_STRIP_FILES ON)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QHFIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
