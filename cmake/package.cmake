# The Debian package: `cpack` in the release build directory writes
# panoptix_<version>_<arch>.deb. Its run-time dependencies are worked out by
# dpkg-shlibdeps from the programs themselves (the C and C++ libraries, and
# whatever library a program links); lp, when installed, is used for
# printing and is only suggested. The programs are stripped as Debian strips
# them (px_install_program); the manual pages, the copyright file and the
# changelog are laid out as lintian wants them.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "panoptix")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal statistics workbench for survey data")
set(CPACK_PACKAGE_DESCRIPTION
    "A set of text-mode programs for questionnaire and survey data on an 80 x 25
colour console: a menu, frequency tables, cross-tabulations with chi-square,
descriptive statistics and tests, case selection, and utilities. The programs
can also be driven from a file of answers, writing their screens as text.")
set(CPACK_PACKAGE_CONTACT "${PX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PX_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${PX_SOURCE_ROOT}/LICENSE")
include(CPack)
