# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh).
# It holds what `cmake --install` puts under /usr.

# The version the program shows must be the package's.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/common/program_names.h version_line REGEX "kProgramVersion = ")
if(NOT version_line MATCHES "\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "kProgramVersion in src/common/program_names.h differs from the project version ${PROJECT_VERSION}")
endif()

# Who builds and hands out the package is its maintainer: Debian's DEBFULLNAME
# and DEBEMAIL when set, else the name and address git records for the
# checkout; -DVEREDAN_PACKAGE_MAINTAINER="Name <address>" names one outright.
set(VEREDAN_PACKAGE_MAINTAINER "" CACHE STRING "The package's Maintainer: \"Name <address>\"")
set(VEREDAN_MAINTAINER "${VEREDAN_PACKAGE_MAINTAINER}")
if(VEREDAN_MAINTAINER STREQUAL "")
  set(maintainer_name "$ENV{DEBFULLNAME}")
  set(maintainer_address "$ENV{DEBEMAIL}")
  find_package(Git QUIET)
  if(maintainer_name STREQUAL "" AND GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE maintainer_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(maintainer_address STREQUAL "" AND GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE maintainer_address OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(maintainer_name STREQUAL "" OR maintainer_address STREQUAL "")
    message(WARNING "No package maintainer: set DEBFULLNAME and DEBEMAIL (or git's user.name and user.email)")
    set(VEREDAN_MAINTAINER "Вередан developers")
  else()
    set(VEREDAN_MAINTAINER "${maintainer_name} <${maintainer_address}>")
  endif()
endif()
# The package's revision of this program version, and when both were made:
# the date of the package's changelog entry and of the AppStream release.
set(VEREDAN_PACKAGE_REVISION 1)
set(VEREDAN_RELEASE_DATE 2026-12-14)
set(VEREDAN_RELEASE_DATE_RFC2822 "Mon, 14 Dec 2026 00:00:00 +0000")
set(VEREDAN_RELEASE_MONTH "December 2026")
set(VEREDAN_DEBIAN_VERSION ${PROJECT_VERSION}-${VEREDAN_PACKAGE_REVISION})
# The AppStream component: the name software centres know the program by.
set(VEREDAN_APPSTREAM_ID local.veredan.veredan)

set(CPACK_PACKAGE_NAME veredan)
set(CPACK_PACKAGE_VENDOR "Вередан developers")
set(CPACK_PACKAGE_CONTACT "${VEREDAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEREDAN_MAINTAINER}")
# The synopsis, and the paragraphs CPack puts after it (each line at most 80
# characters, an empty line between paragraphs).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the town-planning plan of a land plot")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop editor for the Russian town-planning plan of a land plot
(gradostroitel'nyj plan zemel'nogo uchastka): the title page and the sections
of the plan, the coordinates of the characteristic points of the plot's
boundaries, the drawing, and the documents printed from office templates.
Plans are kept in .vrd files. The program speaks Russian.

Редактор градостроительного плана земельного участка: титульный лист и
разделы плана, координаты характерных точек границ, чертеж и печатные
документы по шаблонам.")
# The package installs under /usr through DESTDIR, so the desktop entry names /usr/bin/veredan.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VEREDAN_PACKAGE_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links (libcups2 for printing among them,
# found by dpkg-shlibdeps); the Qt plugins it loads are no links of its own:
# the X11/Wayland platform plugins always, the image-format plugins (TIFF
# rasters) and Qt's Russian texts when they can be had.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# LibreOffice converts the office files of the imports and makes the PDFs of
# the printed documents: with its windows first, so that the printed
# documents the program opens for the user open in it; xdg-open opens them
# and the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer | libreoffice-writer-nogui, libreoffice-calc | libreoffice-calc-nogui, xdg-utils, qt6-image-formats-plugins, qt6-translations-l10n")

# What Debian wants beside every program: the copyright, the package's
# changelog and the manual page, the last two compressed without a time
# stamp so that two builds give the same files.
find_program(VEREDAN_GZIP gzip REQUIRED)
set(package_docs ${PROJECT_BINARY_DIR}/package_docs)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in ${package_docs}/changelog.Debian @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/man/veredan.1.in ${package_docs}/veredan.1 @ONLY)
set(compressed_docs)
foreach(doc changelog.Debian veredan.1)
  add_custom_command(OUTPUT ${package_docs}/${doc}.gz
                     COMMAND ${VEREDAN_GZIP} -9nkf ${package_docs}/${doc}
                     DEPENDS ${package_docs}/${doc}
                     COMMENT "Compressing ${doc}"
                     VERBATIM)
  list(APPEND compressed_docs ${package_docs}/${doc}.gz)
endforeach()
add_custom_target(veredan_package_docs ALL DEPENDS ${compressed_docs})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${package_docs}/changelog.Debian.gz
        DESTINATION share/doc/veredan)
install(FILES ${package_docs}/veredan.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
include(CPack)
