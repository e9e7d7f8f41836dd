# The Windows game as players get it, in dist/:
#   mugsley-<version>-windows-x64.zip        the portable game: one folder with
#     mugsley.exe, the pictures and sounds of media/, readme.txt,
#     portable.txt (which keeps the records beside the exe) and fonts/ (the
#     Liberation Serif the game loads where Windows has no Times New Roman,
#     with its licence)
#   mugsley-<version>-windows-x64-setup.exe  the same game installed per user (NSIS)
#   mugsley-<version>-windows-x64-symbols.zip mugsley.debug, the exe's symbols
#     for reading a crash report (put it beside mugsley.exe)
set(PACKAGE_NAME mugsley-${PROJECT_VERSION}-windows-x64)
set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package/${PACKAGE_NAME})
set(PACKAGE_ZIP ${CMAKE_SOURCE_DIR}/dist/${PACKAGE_NAME}.zip)
set(PACKAGE_SETUP ${CMAKE_SOURCE_DIR}/dist/${PACKAGE_NAME}-setup.exe)
set(PACKAGE_SYMBOLS ${CMAKE_SOURCE_DIR}/dist/${PACKAGE_NAME}-symbols.zip)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/readme.txt.in ${CMAKE_BINARY_DIR}/readme.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/portable.txt.in ${CMAKE_BINARY_DIR}/portable.txt @ONLY NEWLINE_STYLE CRLF)
file(GLOB PACKAGE_PICTURES ${CMAKE_SOURCE_DIR}/media/*.png ${CMAKE_SOURCE_DIR}/media/*.jpg)
# The font beside the program as players get it, and beside the one built
# here, which the tests run.
include(${CMAKE_SOURCE_DIR}/cmake/liberation.cmake)
configure_file(${LIBERATION_SERIF} ${CMAKE_BINARY_DIR}/fonts/LiberationSerif-Regular.ttf COPYONLY)
configure_file(${LIBERATION_COPYRIGHT} ${CMAKE_BINARY_DIR}/fonts/LiberationSerif-LICENSE.txt COPYONLY)
set(PACKAGE_FONTS ${CMAKE_BINARY_DIR}/fonts/LiberationSerif-Regular.ttf ${CMAKE_BINARY_DIR}/fonts/LiberationSerif-LICENSE.txt)
file(GLOB PACKAGE_SOUNDS ${CMAKE_SOURCE_DIR}/media/sounds/*.wav)

add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}/media/sounds ${PACKAGE_DIR}/fonts ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:mugsley> ${CMAKE_BINARY_DIR}/readme.txt ${CMAKE_BINARY_DIR}/portable.txt
          ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_PICTURES} ${PACKAGE_DIR}/media
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_SOUNDS} ${PACKAGE_DIR}/media/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGE_FONTS} ${PACKAGE_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip ${PACKAGE_NAME}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PACKAGE_SYMBOLS}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PACKAGE_SYMBOLS} --format=zip mugsley.debug
  DEPENDS mugsley ${CMAKE_BINARY_DIR}/readme.txt ${CMAKE_BINARY_DIR}/portable.txt ${PACKAGE_PICTURES} ${PACKAGE_SOUNDS}
          ${PACKAGE_FONTS}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing dist/${PACKAGE_NAME}.zip")
add_custom_target(windows_zip DEPENDS ${PACKAGE_ZIP})

# The setup program, from the same staged folder (Debian's nsis).
find_program(MAKENSIS_EXECUTABLE makensis REQUIRED)
set(STAGE ${PACKAGE_DIR})
set(SETUP_EXE ${PACKAGE_SETUP})
set(SETUP_ICON ${CMAKE_SOURCE_DIR}/media/icons/mugsley.ico)
# What Apps shows as the size: the pictures and sounds and about 1.5 MB of exe.
set(SETUP_SIZE_KB 1500)
foreach(f ${PACKAGE_PICTURES} ${PACKAGE_SOUNDS} ${PACKAGE_FONTS})
  file(SIZE ${f} bytes)
  math(EXPR SETUP_SIZE_KB "${SETUP_SIZE_KB} + (${bytes} + 1023) / 1024")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/mugsley.nsi.in ${CMAKE_BINARY_DIR}/mugsley.nsi @ONLY)
add_custom_command(OUTPUT ${PACKAGE_SETUP}
  COMMAND ${MAKENSIS_EXECUTABLE} -V2 -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/mugsley.nsi
  DEPENDS ${PACKAGE_ZIP} ${CMAKE_BINARY_DIR}/mugsley.nsi
  COMMENT "Building dist/${PACKAGE_NAME}-setup.exe")
add_custom_target(windows_setup DEPENDS ${PACKAGE_SETUP})
