# The program's icon resource: media/icons/mugsley.ico as make media drew it
# (every size of the icon, the 256-pixel one a PNG), taken as it is, so the
# program's bytes depend on no tool's version. Without that file the program
# carries no icon of its own.
set(MUGSLEY_ICON_LINE "")
if(EXISTS ${CMAKE_SOURCE_DIR}/media/icons/mugsley.ico)
  set(MUGSLEY_ICO ${CMAKE_SOURCE_DIR}/media/icons/mugsley.ico)
  set(MUGSLEY_ICON_LINE "1 ICON \"${MUGSLEY_ICO}\"")
endif()
