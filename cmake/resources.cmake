# Writes the program's resource table for the platforms whose programs do not
# carry resources in their file (see Win32Resource in platform/win32.h): the
# icon, resource 1 as in app/mugsley.rc.in, as the bytes of its PNG picture.
#   cmake -DICON=<png> -DOUT=<cpp> -P resources.cmake
file(READ ${ICON} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUT}.new "// Made by cmake/resources.cmake from the icon's picture: do not edit.
#include \"platform/win32.h\"

namespace {
const unsigned char ICON[${size}] = {
    ${bytes}
};
}  // namespace

extern const Win32Resource win32Resources[] = {{1, ICON, sizeof ICON}, {0, nullptr, 0}};
")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
