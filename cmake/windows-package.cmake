# The portable Windows archive: dist/mugsley-<version>-windows-x64.zip holds one
# folder with mugsley.exe, the pictures of media/ and a short readme.
set(PACKAGE_NAME mugsley-${PROJECT_VERSION}-windows-x64)
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/${PACKAGE_NAME})
set(PACKAGE_ZIP ${CMAKE_SOURCE_DIR}/dist/${PACKAGE_NAME}.zip)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/readme.txt.in ${CMAKE_BINARY_DIR}/readme.txt @ONLY NEWLINE_STYLE CRLF)
file(GLOB PACKAGE_PICTURES ${CMAKE_SOURCE_DIR}/media/*.png ${CMAKE_SOURCE_DIR}/media/*.jpg)

add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/media ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mugsley> ${CMAKE_BINARY_DIR}/readme.txt ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_PICTURES} ${PACKAGE_DIR}/media
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip ${PACKAGE_NAME}
  DEPENDS mugsley ${CMAKE_BINARY_DIR}/readme.txt ${PACKAGE_PICTURES}
  COMMENT "Packing dist/${PACKAGE_NAME}.zip")
add_custom_target(windows_zip DEPENDS ${PACKAGE_ZIP})
