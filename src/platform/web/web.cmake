# The program as a web page (emcmake): the same rooms, the web backend, and build/web-style
# output folder KORVANE_WEB_DIR with the page, its script, the wasm, the data files and the
# screen font made here from Debian's console fonts.
set(KORVANE_WEB_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page's files are written")
set(KORVANE_WEB_SOURCE ${CMAKE_SOURCE_DIR}/src/platform/web)
set(KORVANE_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "Debian's console fonts")
set(KORVANE_FONT_COPYRIGHT /usr/share/doc/console-setup-linux/copyright.fonts.gz
    CACHE FILEPATH "Licence notice of the console fonts")
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The data files sit beside the program's file, in the page's one folder.
target_compile_definitions(korvane_platform_common PRIVATE KORVANE_DATA_FROM_PROGRAM=".")
file(GLOB KORVANE_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_library(korvane_web STATIC ${KORVANE_WEB_SOURCES})
target_link_libraries(korvane_web PUBLIC korvane_platform_common)

add_executable(korvane src/shell/program_entry.cpp)
target_link_libraries(korvane PRIVATE korvane_shell)
set_target_properties(korvane PROPERTIES KORVANE_BACKEND korvane_web
                      RUNTIME_OUTPUT_DIRECTORY ${KORVANE_WEB_DIR} SUFFIX ".js")
target_link_options(korvane PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[js_wait] -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sINITIAL_MEMORY=16777216)

# The three data files in one package, which the page fetches itself and lays into the program's
# folder (emscripten's own packager would write the build folder's path and a new random
# identifier into korvane.js at every build).
set(KORVANE_WEB_DATA_FILES)
foreach(name KORVANE.GDE KORVANE.AID KORVANE.LCN)
  list(APPEND KORVANE_WEB_DATA_FILES ${CMAKE_SOURCE_DIR}/data/${name})
endforeach()
add_custom_command(OUTPUT ${KORVANE_WEB_DIR}/korvane.data
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_WEB_DIR}
  COMMAND Python3::Interpreter ${KORVANE_WEB_SOURCE}/make_data_package.py
          ${KORVANE_WEB_DIR}/korvane.data ${KORVANE_WEB_DATA_FILES}
  DEPENDS ${KORVANE_WEB_SOURCE}/make_data_package.py ${KORVANE_WEB_DATA_FILES})

# The page itself and the font table, made from the console fonts at build time.
set(KORVANE_WEB_PAGE_FILES index.html korvane_page.js korvane_page.css korvane_scorm.js
    korvane_touch.js korvane_guards.js korvane_access.js)
set(KORVANE_WEB_OUTPUTS)
foreach(name ${KORVANE_WEB_PAGE_FILES})
  if(name STREQUAL "korvane_page.js")
    continue()
  endif()
  add_custom_command(OUTPUT ${KORVANE_WEB_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${KORVANE_WEB_SOURCE}/page/${name} ${KORVANE_WEB_DIR}/${name}
    DEPENDS ${KORVANE_WEB_SOURCE}/page/${name})
  list(APPEND KORVANE_WEB_OUTPUTS ${KORVANE_WEB_DIR}/${name})
endforeach()
# The page's script numbers the extended keys as the program's keyboard header does.
add_custom_command(OUTPUT ${KORVANE_WEB_DIR}/korvane_page.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_WEB_DIR}
  COMMAND Python3::Interpreter ${KORVANE_WEB_SOURCE}/make_page_script.py
          ${CMAKE_SOURCE_DIR}/src/platform/keyboard.h ${KORVANE_WEB_SOURCE}/page/korvane_page.js
          ${KORVANE_WEB_DIR}/korvane_page.js
  DEPENDS ${KORVANE_WEB_SOURCE}/make_page_script.py ${CMAKE_SOURCE_DIR}/src/platform/keyboard.h
          ${KORVANE_WEB_SOURCE}/page/korvane_page.js)
list(APPEND KORVANE_WEB_OUTPUTS ${KORVANE_WEB_DIR}/korvane_page.js)
add_custom_command(OUTPUT ${KORVANE_WEB_DIR}/font.bin ${KORVANE_WEB_DIR}/FONT-LICENCE.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_WEB_DIR}
  COMMAND Python3::Interpreter ${KORVANE_WEB_SOURCE}/make_font.py
          ${CMAKE_SOURCE_DIR}/src/platform/cp437.h ${KORVANE_CONSOLE_FONTS}
          ${KORVANE_FONT_COPYRIGHT} ${KORVANE_WEB_DIR}/font.bin ${KORVANE_WEB_DIR}/FONT-LICENCE.txt
  DEPENDS ${KORVANE_WEB_SOURCE}/make_font.py ${CMAKE_SOURCE_DIR}/src/platform/cp437.h)
list(APPEND KORVANE_WEB_OUTPUTS ${KORVANE_WEB_DIR}/font.bin ${KORVANE_WEB_DIR}/FONT-LICENCE.txt)
list(APPEND KORVANE_WEB_OUTPUTS ${KORVANE_WEB_DIR}/korvane.data)
add_custom_target(korvane_page ALL DEPENDS ${KORVANE_WEB_OUTPUTS})

# The page as a SCORM 1.2 package for learning platforms: every file of the page, and the
# manifest that names them, with the project's version.
set(KORVANE_SCORM_ZIP ${CMAKE_BINARY_DIR}/korvane-scorm.zip CACHE FILEPATH
    "Where the learning platforms' package is written")
set(KORVANE_SCORM_FILES ${KORVANE_WEB_PAGE_FILES} korvane.js korvane.wasm korvane.data font.bin
    FONT-LICENCE.txt)
add_custom_command(OUTPUT ${KORVANE_SCORM_ZIP}
  COMMAND Python3::Interpreter ${KORVANE_WEB_SOURCE}/make_scorm.py ${KORVANE_WEB_DIR}
          ${PROJECT_VERSION} ${KORVANE_SCORM_ZIP} ${KORVANE_SCORM_FILES}
  DEPENDS ${KORVANE_WEB_SOURCE}/make_scorm.py ${KORVANE_WEB_OUTPUTS} korvane
  COMMENT "Packing the page for learning platforms")
add_custom_target(korvane_scorm ALL DEPENDS ${KORVANE_SCORM_ZIP})
