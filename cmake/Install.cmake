# What `cmake --install` puts where, and the Debian package `cpack -G DEB` makes of it.
#   bin/quorvel                                  the program
#   lib/quorvel/                                 the libraries it loads when first needed
#   share/quorvel/                               its program folder: the built course data, sounds, help
#   share/applications, share/metainfo           the menu entry and the software-centre description
#   share/icons/hicolor/<size>/apps              the icon
# The installed program folder is read-only; the program keeps the learner's files in the per-user
# data folder (src/platform/user_folder.h).
include(GNUInstallDirs)

set(QUORVEL_APP_ID com.quorvel.quorvel)
# The course data as course_builder writes it (the tools_shipped_course test and
# scripts/package.sh build it there). The program never runs on this folder, so its user library
# and unfinished-learning store are the empty ones every learner starts from.
set(QUORVEL_COURSE_DATA_DIR ${CMAKE_BINARY_DIR}/shipped-course CACHE PATH "Built course data to install")

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The libraries it loads when first needed (src/platform/plugin_library.h looks there).
install(TARGETS quorvel_speech quorvel_charts quorvel_network quorvel_workbook quorvel_audio quorvel_codecs LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quorvel)

install(CODE "
  if(NOT EXISTS \"${QUORVEL_COURSE_DATA_DIR}/data/m_Data.dat\")
    message(FATAL_ERROR \"No built course data in ${QUORVEL_COURSE_DATA_DIR}: run \"
                        \"tools/course_builder --source coursedata --out ${QUORVEL_COURSE_DATA_DIR} first \"
                        \"(scripts/package.sh does)\")
  endif()")
# Everything but the builder's own bookkeeping and what a run of the program would leave there.
install(DIRECTORY ${QUORVEL_COURSE_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel
        PATTERN ".build-*" EXCLUDE
        PATTERN ".old-help" EXCLUDE
        PATTERN "Temp" EXCLUDE
        PATTERN "Backup" EXCLUDE
        PATTERN "Config.ini" EXCLUDE
        PATTERN "WZStrList.dat" EXCLUDE)

# The interface's own CJK faces, made by the build (cmake/InterfaceFonts.cmake).
install(FILES ${QUORVEL_UI_FONT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvel/fonts)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QUORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${QUORVEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(s ${QUORVEL_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${s}/${QUORVEL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English words and sentences for Chinese-speaking learners")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel helps Chinese-speaking learners study English: word books with phonetics, meanings and
recorded pronunciations, sentence books, pronunciation basics, MP3 making, word games and the
learner's own libraries. Its screens are in Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvel developers")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quorvel.com/")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries are found by dpkg-shlibdeps; SQLCipher is linked in. Below: what the program
# loads at run time without linking it (the window system plugin, the icon engine, Qt's Chinese
# translation and the file types' Chinese names, the Unihan readings that read Chinese aloud) and
# the fonts its screens are laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, shared-mime-info, unicode-data, fonts-noto-cjk, fonts-dejavu-core, fonts-sil-charis")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
