# Third-party libraries, all from Debian packages (see scripts/setup.sh).

# SQLCipher is linked statically: the shared libsqlcipher and libsqlite3 export the same
# symbols, and a wrong load order would silently give an unencrypted database.
find_library(SQLCIPHER_STATIC NAMES libsqlcipher.a REQUIRED)
find_path(SQLCIPHER_INCLUDE_DIR sqlcipher/sqlite3.h REQUIRED)
# The program's qv_sqlcipher (src/data) runs the archive's page cipher on nettle; the archive as it
# comes, on OpenSSL's libcrypto, is kept for the tools that check the files against it and for the
# benchmarks' anchors.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
add_library(qv_sqlcipher_stock INTERFACE)
target_link_libraries(qv_sqlcipher_stock INTERFACE ${SQLCIPHER_STATIC} OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS} m)
target_include_directories(qv_sqlcipher_stock INTERFACE ${SQLCIPHER_INCLUDE_DIR})
target_compile_definitions(qv_sqlcipher_stock INTERFACE SQLITE_HAS_CODEC SQLITE_TEMP_STORE=2)

find_package(Threads REQUIRED)

pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(SIMPLEINI REQUIRED IMPORTED_TARGET simpleini)
# The family the default font stands for, asked of fontconfig as Qt's font database does.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET soundtouch)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(ESPEAKNG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(QUAZIP REQUIRED IMPORTED_TARGET quazip1-qt6)
# LAME ships no pkg-config file on Debian 12.
find_library(LAME_LIBRARY NAMES mp3lame REQUIRED)
find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)
add_library(qv_lame INTERFACE)
target_link_libraries(qv_lame INTERFACE ${LAME_LIBRARY})
target_include_directories(qv_lame INTERFACE ${LAME_INCLUDE_DIR})
# flite (natural English voice) ships no pkg-config file either: its engine, the US English
# language and lexicon, and the one clustergen voice the recordings are made with.
find_path(FLITE_INCLUDE_DIR flite/flite.h REQUIRED)
add_library(qv_flite INTERFACE)
foreach(_lib flite_cmu_us_rms flite_usenglish flite_cmulex flite)
  find_library(FLITE_${_lib} NAMES ${_lib} REQUIRED)
  target_link_libraries(qv_flite INTERFACE ${FLITE_${_lib}})
endforeach()
target_include_directories(qv_flite INTERFACE ${FLITE_INCLUDE_DIR})

find_package(benchmark QUIET)
