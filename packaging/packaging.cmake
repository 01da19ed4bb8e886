# A teacher's install: what goes where on a Debian system, and the Debian
# package made of it with CPack (`cpack -G DEB` in a build folder, or
# .ci/package). The binary's own install rule is in the top CMakeLists.txt.
include(GNUInstallDirs)

set(lacunier_pkg ${CMAKE_CURRENT_LIST_DIR})
set(lacunier_pkg_out ${CMAKE_BINARY_DIR}/packaging)

# The menu entry's launcher finds the program and the samples from where it
# is installed, so that a copy unpacked anywhere (the checks in .ci/test) runs
# its own files.
set(lacunier_launcher_dir ${CMAKE_INSTALL_FULL_LIBEXECDIR}/lacunier)
file(RELATIVE_PATH LACUNIER_BIN_FROM_LAUNCHER ${lacunier_launcher_dir}
     ${CMAKE_INSTALL_FULL_BINDIR}/lacunier)
file(RELATIVE_PATH LACUNIER_SAMPLES_FROM_LAUNCHER ${lacunier_launcher_dir}
     ${CMAKE_INSTALL_FULL_DATADIR}/lacunier/examples)
set(LACUNIER_LAUNCHER ${lacunier_launcher_dir}/lacunex)
configure_file(${lacunier_pkg}/lacunex.in ${lacunier_pkg_out}/lacunex @ONLY)
configure_file(${lacunier_pkg}/lacunier.desktop.in ${lacunier_pkg_out}/lacunier.desktop @ONLY)

# Manual pages and the changelog are installed compressed, as Debian wants
# them; -n keeps the archive free of a time stamp.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(lacunier_gz)
foreach(pair "lacunier.1|lacunier.1.gz" "lacunier.en.1|lacunier.en.1.gz"
        "changelog|changelog.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${lacunier_pkg_out}/${to}
                     COMMAND ${GZIP_EXECUTABLE} -9nc ${lacunier_pkg}/${from} > ${lacunier_pkg_out}/${to}
                     DEPENDS ${lacunier_pkg}/${from} VERBATIM)
  list(APPEND lacunier_gz ${lacunier_pkg_out}/${to})
endforeach()
add_custom_target(lacunier_packaging ALL DEPENDS ${lacunier_gz})

install(PROGRAMS ${lacunier_pkg_out}/lacunex DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/lacunier)
install(FILES ${lacunier_pkg_out}/lacunier.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${lacunier_pkg_out}/lacunier.en.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1
        RENAME lacunier.1.gz)
install(FILES ${lacunier_pkg_out}/lacunier.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lacunier_pkg}/lacunier.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(GLOB lacunier_samples ${CMAKE_SOURCE_DIR}/examples/*)
# The launcher's copy: a system may leave /usr/share/doc out of its installs.
install(FILES ${lacunier_samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/lacunier/examples)
install(FILES ${lacunier_samples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${lacunier_pkg}/copyright
        ${lacunier_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog's latest entry is the version packaged.
file(STRINGS ${lacunier_pkg}/changelog lacunier_changelog_top LIMIT_COUNT 1)
if(NOT lacunier_changelog_top MATCHES "^lacunier \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION}")
endif()

set(LACUNIER_DEB_MAINTAINER "LACUNIER <lacunier@example.org>" CACHE STRING
    "The Maintainer field of the Debian package: name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lacunier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LACUNIER_DEB_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cloze exercise editor of LACUNEX (French, text mode)")
# The synopsis line of the Description field is the summary above.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "LACUNIER is the teacher's half of LACUNEX, a cloze exercise system. The
teacher loads or types a short French text, marks the words the pupils
will be shown (every other word becomes a gap), sets the rules they will
work under, and saves a text file and an exercise file that the pupils'
program reads.
.
It is a full-screen 80 x 25 text-mode program with a French interface,
used with the keyboard and the mouse in any terminal. The menu entry
starts it in the teacher's work folder ~/Lacunex, made on first use with
a sample text, exercise and word list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)
