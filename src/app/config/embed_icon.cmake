# IN: the raw pixels; OUT: the C++ file written from them.
# Lays down 32 x 32 RGBA pixels (rows from the top) as a C++ array.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
if(NOT digits EQUAL 8192)
  message(FATAL_ERROR "${IN}: expected 4096 bytes of 32 x 32 RGBA pixels")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Generated at build time from the page's 32 x 32 icon; do not edit.\n"
  "namespace ostrel::config {\nextern const unsigned char kWindowIconPixels[4096];\n"
  "const unsigned char kWindowIconPixels[4096] = {\n  ${bytes}\n};\n}  // namespace ostrel::config\n")
file(RENAME ${OUT}.tmp ${OUT})
