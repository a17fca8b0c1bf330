# The installed game and its Debian package: the executable, the desktop entry and icons, the
# AppStream data, the manual page and the package's documents. Only the game installs; tests,
# benchmarks, examples and tools stay in the build tree.
include(GNUInstallDirs)

set(VELLIX_INSTALL_GAMESDIR "games" CACHE STRING "Folder for the game's executable under the prefix (Debian puts games in games/)")
# VELLIX_HOMEPAGE, the game's home page, is set in the top CMakeLists.txt: the game links to it too.
set(VELLIX_PACKAGE_MAINTAINER "The Vellix developers <vellix@example.org>" CACHE STRING "Maintainer of the Debian package, Name <address>")
# The date of this version's release, for the AppStream data; fixed so that builds are reproducible.
set(VELLIX_RELEASE_DATE "2026-12-23")

set(VELLIX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VELLIX_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(VELLIX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vellix)
set(VELLIX_ICON_SIDES 48 64 128 256 512)

# The icons are the game's own art, drawn at build time by a small tool that links the game.
add_executable(vellix_icons ${PROJECT_SOURCE_DIR}/tools/vellix_icons.cpp)
target_link_libraries(vellix_icons PRIVATE vellix_game)
set(icon_root ${VELLIX_PACKAGING_OUT}/icons/hicolor)
set(icon_files)
foreach(side ${VELLIX_ICON_SIDES})
  list(APPEND icon_files ${icon_root}/${side}x${side}/apps/vellix.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND vellix_icons ${icon_root} ${VELLIX_ICON_SIDES}
  DEPENDS vellix_icons
  COMMENT "Drawing the game's icons")

configure_file(${VELLIX_PACKAGING_DIR}/io.github.vellix.Vellix.metainfo.xml.in
               ${VELLIX_PACKAGING_OUT}/io.github.vellix.Vellix.metainfo.xml @ONLY)
configure_file(${VELLIX_PACKAGING_DIR}/vellix.6.in ${VELLIX_PACKAGING_OUT}/vellix.6 @ONLY)
configure_file(${VELLIX_PACKAGING_DIR}/changelog ${VELLIX_PACKAGING_OUT}/changelog @ONLY)
configure_file(${VELLIX_PACKAGING_DIR}/copyright ${VELLIX_PACKAGING_OUT}/copyright @ONLY)

# Debian wants the manual page and the changelog compressed at the highest level, without a
# time stamp (so that the same sources give the same package).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_files)
foreach(name vellix.6 changelog)
  add_custom_command(OUTPUT ${VELLIX_PACKAGING_OUT}/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${VELLIX_PACKAGING_OUT}/${name}
    DEPENDS ${VELLIX_PACKAGING_OUT}/${name}
    COMMENT "Compressing ${name}")
  list(APPEND compressed_files ${VELLIX_PACKAGING_OUT}/${name}.gz)
endforeach()
add_custom_target(vellix_desktop_data ALL DEPENDS ${icon_files} ${compressed_files})

install(TARGETS vellix RUNTIME DESTINATION ${VELLIX_INSTALL_GAMESDIR} COMPONENT game)
# A stripped install (the package's) also drops the compiler's notes, as Debian's dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELLIX_INSTALL_GAMESDIR}/vellix\")
  endif()" COMPONENT game)
install(FILES ${VELLIX_PACKAGING_DIR}/vellix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(DIRECTORY ${icon_root}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game)
install(FILES ${VELLIX_PACKAGING_OUT}/io.github.vellix.Vellix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${VELLIX_PACKAGING_OUT}/vellix.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${VELLIX_PACKAGING_OUT}/copyright ${VELLIX_PACKAGING_OUT}/changelog.gz
        DESTINATION ${VELLIX_DOC_DIR} COMPONENT game)

# The desktop entry and the AppStream data pass their validators (skipped where none is installed).
if(VELLIX_BUILD_TESTS)
  add_test(NAME Packaging.DesktopEntry
    COMMAND sh -c "command -v desktop-file-validate >/dev/null || exit 77; desktop-file-validate \"$0\"" ${VELLIX_PACKAGING_DIR}/vellix.desktop)
  add_test(NAME Packaging.AppStream
    COMMAND sh -c "command -v appstreamcli >/dev/null || exit 77; appstreamcli validate --no-net \"$0\"" ${VELLIX_PACKAGING_OUT}/io.github.vellix.Vellix.metainfo.xml)
  set_tests_properties(Packaging.DesktopEntry Packaging.AppStream PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()

# The Debian package, with its library dependencies worked out by dpkg-shlibdeps and the
# font from Debian's own package (the game opens it by its system path; none is bundled).
set(CPACK_PACKAGE_NAME vellix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vellix developers")
set(CPACK_PACKAGE_CONTACT ${VELLIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game with coloured balls and a sliding bar")
set(CPACK_PACKAGE_DESCRIPTION "A launcher fires coloured balls; drag the bar to throw them back up.
Every ball that reaches the glowing return zone scores its level and rides
the rail back to the hopper. Power-ups change the balls that fly through
them, and diamonds buy ball skins in the shop.")
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELLIX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
