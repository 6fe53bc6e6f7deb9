# The Debian package: "make package" (or "cmake --build build --target package") writes
# build/refscope_VERSION_ARCH.deb from what "cmake --install" puts in place.

set(REFSCOPE_PACKAGE_MAINTAINER "refscope maintainers <maintainers@refscope.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME refscope)
set(CPACK_PACKAGE_VENDOR "refscope")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "bulk backlink, index and page-rank counts for lists of web sites")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "refscope loads a text file of web sites, asks the search services you tick how many\n"
    "linking pages, indexed pages, news items and outbound links each site has, and fills a\n"
    "table with one row per site and one column per question. The table sorts, cleans\n"
    "itself and exports sites as text and results as CSV. The window is in simplified\n"
    "Chinese; refscope-batch runs the same queries from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${REFSCOPE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps. The window also needs what no library links: Qt's
# platform plugins (only recommended by libqt6gui6) and a font with Chinese glyphs; Qt's own
# dialogs speak Chinese with its translations. The PDF report is set in WenQuanYi Micro Hei when
# it is there: its glyphs each stand for one character, so the report's text copies and
# searches right (Noto Sans CJK shares glyphs with the Kangxi radicals).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-noto-cjk | fonts-wqy-zenhei | fonts-wqy-microhei | fonts-arphic-uming")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wqy-microhei")

# Debian's machine-readable copyright file, where every package keeps it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/refscope)

include(CPack)
