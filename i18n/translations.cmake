# The Chinese texts of the client, included by src/presentation/CMakeLists.txt after the library exists.
# The build compiles i18n/roruvidor_zh_CN.ts and embeds it as :/i18n/roruvidor_zh_CN.qm; it never
# writes the .ts. After adding texts, refresh the file by hand and translate the new entries:
#     cmake --build <build dir> --target update_translations
# lupdate reads only what SOURCES lists, so every client source file is listed.
file(GLOB_RECURSE RORUVIDOR_TRANSLATABLE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/src/*.h"
    "${CMAKE_SOURCE_DIR}/src/*.qml" "${CMAKE_SOURCE_DIR}/src/*.js")
qt_add_translations(roruvidor_presentation
    TS_FILES "${CMAKE_SOURCE_DIR}/i18n/roruvidor_zh_CN.ts"
    SOURCES ${RORUVIDOR_TRANSLATABLE_SOURCES}
    RESOURCE_PREFIX /i18n
    # No line numbers and no dropped texts in the file: its diffs then show only changed texts.
    LUPDATE_OPTIONS -locations none -no-obsolete)
