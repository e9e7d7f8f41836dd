# The program's icon resource, made at build time from the drawn PNG sizes in
# media/icons (ImageMagick puts them into one .ico). Without those pictures
# the program carries no icon of its own.
file(GLOB MUGSLEY_ICON_PNGS ${CMAKE_SOURCE_DIR}/media/icons/mugsley-*.png)
set(MUGSLEY_ICON_LINE "")
if(MUGSLEY_ICON_PNGS)
  find_program(CONVERT_EXECUTABLE convert REQUIRED)
  set(MUGSLEY_ICO ${CMAKE_CURRENT_BINARY_DIR}/mugsley.ico)
  # Each size as it was drawn, small first, none rescaled.
  set(sizes)
  foreach(size 16 24 32 48 64 128 256)
    if(EXISTS ${CMAKE_SOURCE_DIR}/media/icons/mugsley-${size}.png)
      list(APPEND sizes ${CMAKE_SOURCE_DIR}/media/icons/mugsley-${size}.png)
    endif()
  endforeach()
  add_custom_command(OUTPUT ${MUGSLEY_ICO}
    COMMAND ${CONVERT_EXECUTABLE} ${sizes} ${MUGSLEY_ICO}
    DEPENDS ${sizes}
    COMMENT "Building mugsley.ico")
  set(MUGSLEY_ICON_LINE "1 ICON \"${MUGSLEY_ICO}\"")
endif()
