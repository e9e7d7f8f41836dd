# The face the Linux build finds for "Times New Roman" through fontconfig,
# from Debian's fonts-liberation, and its licence: shipped with the browser
# build (the page loads it) and the Windows one (the game loads it where the
# system has no Times New Roman).
#   LIBERATION_SERIF      the font file
#   LIBERATION_COPYRIGHT  its licence, shipped as LiberationSerif-LICENSE.txt
find_file(LIBERATION_SERIF LiberationSerif-Regular.ttf
  PATHS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
get_filename_component(LIBERATION_DIR ${LIBERATION_SERIF} DIRECTORY)
get_filename_component(LIBERATION_PACKAGE ${LIBERATION_DIR} NAME)
set(LIBERATION_COPYRIGHT /usr/share/doc/fonts-${LIBERATION_PACKAGE}/copyright)
