# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh).
# It holds what `cmake --install` puts under /usr.

# The version the program shows must be the package's.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/common/program_names.h version_line REGEX "kProgramVersion = ")
if(NOT version_line MATCHES "\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "kProgramVersion in src/common/program_names.h differs from the project version ${PROJECT_VERSION}")
endif()

set(CPACK_PACKAGE_NAME veredan)
set(CPACK_PACKAGE_VENDOR "Вередан")
set(CPACK_PACKAGE_CONTACT "Вередан <support@veredan.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Вередан: Градостроительный план")
set(CPACK_PACKAGE_DESCRIPTION
    "Редактор градостроительного плана земельного участка: титульный лист и разделы плана, \
координаты характерных точек границ, чертеж и печатные документы.")
# The package installs under /usr through DESTDIR, so the desktop entry names /usr/bin/veredan.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veredan.example/")
# The libraries the executable links; the Qt plugins it loads are no links of
# its own: the X11/Wayland platform plugins always, the image-format plugins
# (TIFF rasters) and Qt's Russian texts when they can be had.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# LibreOffice prints and converts the office files of the imports.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, libreoffice-calc-nogui | libreoffice-calc, qt6-image-formats-plugins, qt6-translations-l10n")

set(CPACK_GENERATOR DEB)
include(CPack)
