# The Debian package: `cpack` in the release build directory writes
# panoptix_<version>_<arch>.deb. Its run-time dependencies are worked out by
# dpkg-shlibdeps from the programs themselves (the C and C++ libraries only);
# lp, when installed, is used for printing and is only suggested.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "panoptix")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal statistics workbench for survey data")
set(CPACK_PACKAGE_DESCRIPTION
    "A set of text-mode programs for questionnaire and survey data on an 80 x 25
colour console: a menu, frequency tables, cross-tabulations with chi-square,
descriptive statistics and tests, case selection, and utilities. The programs
can also be driven from a file of answers, writing their screens as text.")
set(CPACK_PACKAGE_CONTACT "PANOPTIX maintainers <panoptix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
include(CPack)
