# The browser build's site: build-web/site holds index.html at its root, the
# program (mugsley.js, mugsley.wasm), the pictures and sounds of media/, the
# Liberation Serif font with its licence, the web app manifest with the
# icons of media/icons, the service worker (sw.js) that keeps the site for
# offline play, and files.json, the list the page fetches with its loading
# bar and the worker keeps. dist/mugsley-<version>-web.zip is that folder.
set(WEB_NAME mugsley-${PROJECT_VERSION}-web)
set(WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(WEB_ZIP ${CMAKE_SOURCE_DIR}/dist/${WEB_NAME}.zip)
# Named for the Makefile and the scripts, which take the version from here.
file(WRITE ${CMAKE_BINARY_DIR}/web_zip.txt "dist/${WEB_NAME}.zip\n")

# The face the Linux build finds for "Times New Roman" through fontconfig.
include(${CMAKE_SOURCE_DIR}/cmake/liberation.cmake)

# The page lists the keys of the game's one keys table (tools/page-keys.mjs).
add_executable(keys_json ${CMAKE_SOURCE_DIR}/tools/keys_json.cpp)
target_link_options(keys_json PRIVATE -sENVIRONMENT=node)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND node ${CMAKE_SOURCE_DIR}/tools/page-keys.mjs ${CMAKE_SOURCE_DIR}/packaging/web/index.html.in
          $<TARGET_FILE:keys_json> ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/index.html
  DEPENDS keys_json ${CMAKE_SOURCE_DIR}/packaging/web/index.html.in ${CMAKE_SOURCE_DIR}/tools/page-keys.mjs
  COMMENT "Writing the page with the game's keys")
file(GLOB WEB_PICTURES ${CMAKE_SOURCE_DIR}/media/*.png ${CMAKE_SOURCE_DIR}/media/*.jpg)
file(GLOB WEB_SOUNDS ${CMAKE_SOURCE_DIR}/media/sounds/*.wav)
set(WEB_ICON ${CMAKE_SOURCE_DIR}/media/icons/mugsley-64.png)
set(WEB_APP_ICONS ${CMAKE_SOURCE_DIR}/media/icons/mugsley-64.png ${CMAKE_SOURCE_DIR}/media/icons/mugsley-128.png
    ${CMAKE_SOURCE_DIR}/media/icons/mugsley-256.png ${CMAKE_SOURCE_DIR}/media/icons/mugsley.svg)
set(WEB_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/web)

add_custom_command(OUTPUT ${WEB_SITE}/files.json
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_SITE}/media/sounds ${WEB_SITE}/fonts ${WEB_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/index.html $<TARGET_FILE:mugsley>
          $<TARGET_FILE_DIR:mugsley>/mugsley.wasm ${WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICON} ${WEB_SITE}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_APP_ICONS} ${WEB_SITE}/icons
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PACKAGING}/manifest.webmanifest ${WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PICTURES} ${WEB_SITE}/media
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOUNDS} ${WEB_SITE}/media/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${LIBERATION_SERIF} ${WEB_SITE}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${LIBERATION_COPYRIGHT} ${WEB_SITE}/fonts/LiberationSerif-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -DSITE=${WEB_SITE} -DSW=${WEB_PACKAGING}/sw.js.in -P ${CMAKE_SOURCE_DIR}/cmake/web-manifest.cmake
  DEPENDS mugsley ${CMAKE_BINARY_DIR}/index.html ${WEB_PICTURES} ${WEB_SOUNDS} ${WEB_ICON} ${WEB_APP_ICONS} ${LIBERATION_SERIF}
          ${WEB_PACKAGING}/manifest.webmanifest ${WEB_PACKAGING}/sw.js.in ${CMAKE_SOURCE_DIR}/cmake/web-manifest.cmake
  COMMENT "Laying out the site in site/")
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/files.json)

add_custom_command(OUTPUT ${WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E rm -f ${WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${WEB_SITE} ${CMAKE_COMMAND} -E tar cf ${WEB_ZIP} --format=zip .
  DEPENDS ${WEB_SITE}/files.json
  COMMENT "Packing dist/${WEB_NAME}.zip")
add_custom_target(web_zip ALL DEPENDS ${WEB_ZIP})
