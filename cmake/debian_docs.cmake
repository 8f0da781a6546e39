# The manual pages and the files Debian puts in /usr/share/doc/trackdice: a machine-readable
# copyright made from LICENSE, and the packaging's changelog. Gzipped as Debian does it, at
# the highest level and with no name or time inside (-n), so the same sources give the same
# package.

# copyright: LICENSE's text under the Expat name, each line indented, blank lines as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_text "")
set(license_copyright "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(license_copyright "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "")
    if(license_text)
      string(APPEND license_text " .\n")
    endif()
  elseif(NOT line STREQUAL "MIT License")
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" license_text "${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)

find_program(TRACKDICE_GZIP gzip REQUIRED)
set(gzipped "")
foreach(file ${PROJECT_SOURCE_DIR}/man/trackdice.1 ${PROJECT_SOURCE_DIR}/man/routescan.1
        ${PROJECT_BINARY_DIR}/changelog.Debian)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
    COMMAND sh -c "\"$0\" -9n < \"$1\" > \"$2\"" ${TRACKDICE_GZIP} ${file}
            ${PROJECT_BINARY_DIR}/${name}.gz
    DEPENDS ${file}
    VERBATIM)
  list(APPEND gzipped ${PROJECT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(gzipped-docs ALL DEPENDS ${gzipped})

install(FILES ${PROJECT_BINARY_DIR}/trackdice.1.gz ${PROJECT_BINARY_DIR}/routescan.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told not to report, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME trackdice)
