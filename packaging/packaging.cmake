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
# The menu entry opens the window itself (window), in which lacunex runs.
set(LACUNIER_LAUNCHER ${lacunier_launcher_dir}/window)
configure_file(${lacunier_pkg}/lacunex.in ${lacunier_pkg_out}/lacunex @ONLY)
configure_file(${lacunier_pkg}/window.in ${lacunier_pkg_out}/window @ONLY)
configure_file(${lacunier_pkg}/lacunier.desktop.in ${lacunier_pkg_out}/lacunier.desktop @ONLY)

# The manual pages carry the project's version.
foreach(page lacunier.1 lacunier.en.1)
  configure_file(${lacunier_pkg}/${page} ${lacunier_pkg_out}/${page} @ONLY)
endforeach()

# Manual pages, the changelog and the README are installed compressed, as
# Debian wants them; -n keeps the archive free of a time stamp.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(lacunier_gz)
foreach(pair "${lacunier_pkg_out}/lacunier.1|lacunier.1.gz" "${lacunier_pkg_out}/lacunier.en.1|lacunier.en.1.gz"
        "${lacunier_pkg}/changelog|changelog.gz" "${CMAKE_SOURCE_DIR}/README.md|README.md.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${lacunier_pkg_out}/${to}
                     COMMAND ${GZIP_EXECUTABLE} -9nc ${from} > ${lacunier_pkg_out}/${to}
                     DEPENDS ${from} VERBATIM)
  list(APPEND lacunier_gz ${lacunier_pkg_out}/${to})
endforeach()

# Icon themes need not read SVG: a 48 x 48 PNG beside it, drawn from it.
# Without the tool the package cannot be built, but the program can.
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert)
if(RSVG_CONVERT_EXECUTABLE)
  set(lacunier_png_command ${RSVG_CONVERT_EXECUTABLE} --width=48 --height=48 --format=png
      --output=${lacunier_pkg_out}/lacunier.png ${lacunier_pkg}/lacunier.svg)
else()
  set(lacunier_png_command ${CMAKE_COMMAND} -E echo
      "rsvg-convert not found: install librsvg2-bin to build the package's icon" COMMAND false)
endif()
add_custom_command(OUTPUT ${lacunier_pkg_out}/lacunier.png COMMAND ${lacunier_png_command}
                   DEPENDS ${lacunier_pkg}/lacunier.svg VERBATIM)
add_custom_target(lacunier_packaging ALL DEPENDS ${lacunier_gz} ${lacunier_pkg_out}/lacunier.png)

# The compiler's and the static runtime's version strings are no part of the
# program.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/lacunier\" COMMAND_ERROR_IS_FATAL ANY)")
install(PROGRAMS ${lacunier_pkg_out}/lacunex ${lacunier_pkg_out}/window DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/lacunier)
install(FILES ${lacunier_pkg_out}/lacunier.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${lacunier_pkg_out}/lacunier.en.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1
        RENAME lacunier.1.gz)
install(FILES ${lacunier_pkg_out}/lacunier.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lacunier_pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME lacunier)
install(FILES ${lacunier_pkg}/lacunier.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${lacunier_pkg_out}/lacunier.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
# The samples once, where the launcher finds them: a system may leave
# /usr/share/doc out of its installs.
file(GLOB lacunier_samples ${CMAKE_SOURCE_DIR}/examples/*)
install(FILES ${lacunier_samples} DESTINATION ${CMAKE_INSTALL_DATADIR}/lacunier/examples)
install(FILES ${lacunier_pkg_out}/README.md.gz ${lacunier_pkg}/copyright
        ${lacunier_pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog's latest entry is the version packaged, and its date the
# time of every file in the package (SOURCE_DATE_EPOCH, read by CPack), so
# that the same sources give the same package.
file(STRINGS ${lacunier_pkg}/changelog lacunier_changelog_top LIMIT_COUNT 1)
if(NOT lacunier_changelog_top MATCHES "^lacunier \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION}")
endif()
file(STRINGS ${lacunier_pkg}/changelog lacunier_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT lacunier_changelog_trailer MATCHES "^ -- .*>  (.+)$")
  message(FATAL_ERROR "packaging/changelog: no date in the first entry's trailer line")
endif()
execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s OUTPUT_VARIABLE lacunier_source_date
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE lacunier_date_status)
if(NOT lacunier_date_status EQUAL 0 OR NOT lacunier_source_date MATCHES "^[0-9]+$")
  message(FATAL_ERROR "packaging/changelog: cannot read the date \"${CMAKE_MATCH_1}\"")
endif()
file(WRITE ${lacunier_pkg_out}/cpack-project.cmake
     "set(ENV{SOURCE_DATE_EPOCH} ${lacunier_source_date})\n")
set(CPACK_PROJECT_CONFIG_FILE ${lacunier_pkg_out}/cpack-project.cmake)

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
# F10 prints with lp.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)
