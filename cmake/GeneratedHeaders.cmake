# SPDX-License-Identifier: GPL-3.0-or-later
# Headers made at configure time from the project's version and from files that are also
# installed, so that the programs and the installed files cannot disagree.
set(QV_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/include)
set(QV_MIME_PACKAGE_FILE ${CMAKE_SOURCE_DIR}/packaging/quenvista.xml)
file(READ ${QV_MIME_PACKAGE_FILE} QV_MIME_PACKAGE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_MIME_PACKAGE_FILE})
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${QV_GENERATED_INCLUDE}/generated/Version.h
  @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/MimePackage.h.in
  ${QV_GENERATED_INCLUDE}/generated/MimePackage.h @ONLY)
include_directories(${QV_GENERATED_INCLUDE})
