# `cpack -G DEB` in the build tree: what `cmake --install` puts in place, as two packages, the
# Debian way: lobtoss (the programs, menu entry, metainfo, icons, man page) and lobtoss-data (the
# content, the same on every machine).
set(CPACK_PACKAGE_NAME lobtoss)
set(CPACK_PACKAGE_VENDOR "The Lob Toss developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ball-throwing game: flick balls, knock everything down")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Lob Toss developers <lobtoss@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME lobtoss)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME lobtoss-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_DATA_DESCRIPTION "Lob Toss: levels, pictures, sounds and texts")
# The libraries the programs link, as dpkg-shlibdeps finds them; the fonts the texts are drawn
# with. Only the programs' package is searched: dpkg-shlibdeps looks at every file it is given,
# and the content is thousands.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "lobtoss-data (= ${PROJECT_VERSION}), fonts-noto-core, fonts-noto-cjk")
# gzip: a tenth of the time of xz, for packages a test makes on each run.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Without the debug information the build keeps: a thirtieth of the size.
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
