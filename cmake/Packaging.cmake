# Install rules and the Debian package. Programs go to bin, the GDAL and import modules to
# lib/tembrook, their read-only data to share/tembrook (the programs look for
# both relative to their own folder).
include(GNUInstallDirs)

set(TEMBROOK_APP_ID org.tembrook.Tembrook)
set(TEMBROOK_DATA_SRC ${PROJECT_SOURCE_DIR}/data)
set(TEMBROOK_DATA_OUT ${PROJECT_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${TEMBROOK_DATA_OUT})

foreach(program tembrook tembrook-batch tembrook-make-region)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Loaded by the programs when GIS files or an import first need GDAL.
foreach(module tembrook_gdal tembrook_import_module)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION lib/tembrook)
  endif()
endforeach()

if(TARGET tembrook_yield_books)
  install(FILES ${TEMBROOK_WORKBOOK_DIR}/YieldBookLarch.xlsx ${TEMBROOK_WORKBOOK_DIR}/YieldBookFir.xlsx
          DESTINATION ${CMAKE_INSTALL_DATADIR}/tembrook)
endif()
# The LibreOffice bridge is found beside the yield books (the harvest's workbook folder).
install(FILES ${PROJECT_SOURCE_DIR}/src/harvest/tembrook_calc_bridge.py DESTINATION ${CMAKE_INSTALL_DATADIR}/tembrook)

# Menu entry, icons, AppStream metadata, bash completion.
install(FILES ${TEMBROOK_DATA_SRC}/${TEMBROOK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TEMBROOK_DATA_SRC}/icons/tembrook.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TEMBROOK_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${TEMBROOK_DATA_SRC}/icons/tembrook-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TEMBROOK_APP_ID}.png)
endforeach()
configure_file(${TEMBROOK_DATA_SRC}/${TEMBROOK_APP_ID}.metainfo.xml ${TEMBROOK_DATA_OUT}/${TEMBROOK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${TEMBROOK_DATA_OUT}/${TEMBROOK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TEMBROOK_DATA_SRC}/tembrook-batch.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tembrook-batch)

# Manual pages from the programs' own --help and --version, compressed as Debian wants them.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
# Sanitizer builds would report at exit and fail the build; their pages are not needed.
if(HELP2MAN AND GZIP AND NOT TEMBROOK_SANITIZE AND NOT TEMBROOK_FUZZ)
  set(man_pages)
  foreach(entry "tembrook|plan building with locally grown timber"
                "tembrook-batch|Tembrook results on the command line"
                "tembrook-make-region|write the Tembrook demo region into a folder")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    if(NOT TARGET ${program})
      continue()
    endif()
    set(page ${TEMBROOK_DATA_OUT}/${program}.1)
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${summary} --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(tembrook_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT HELP2MAN OR NOT GZIP)
  message(WARNING "help2man or gzip not found: the manual pages are not built")
endif()

# Debian's documentation files: copyright and the package's change log.
configure_file(${TEMBROOK_DATA_SRC}/changelog.in ${TEMBROOK_DATA_OUT}/changelog @ONLY)
add_custom_command(
  OUTPUT ${TEMBROOK_DATA_OUT}/changelog.gz
  COMMAND ${GZIP} -9nkf ${TEMBROOK_DATA_OUT}/changelog
  DEPENDS ${TEMBROOK_DATA_OUT}/changelog)
add_custom_target(tembrook_changelog ALL DEPENDS ${TEMBROOK_DATA_OUT}/changelog.gz)
install(FILES ${TEMBROOK_DATA_SRC}/copyright ${TEMBROOK_DATA_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tembrook)

# The Debian package (scripts/package runs cpack).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tembrook)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tembrook developers")
set(CPACK_PACKAGE_CONTACT "Tembrook developers <tembrook@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plan building with locally grown timber")
set(CPACK_PACKAGE_DESCRIPTION
    "Tembrook helps to plan a building made of timber grown in the region.
Pick a municipality on the region map and see which places lie within 50,
100 or 150 km by road, the nearest wood-industry businesses, the predicted
log yield of the local planted forests, whether it covers the structural
members a building needs, and when each step of the supply chain must start.
.
The package holds the program, the batch command tembrook-batch, the
demo-region generator tembrook-make-region, the yield workbooks and the
modules through which the programs use GDAL.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The LibreOffice backend of the harvest prediction and the fonts the windows are drawn with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc-nogui | libreoffice-calc, python3-uno, fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
