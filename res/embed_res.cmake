# Turns a compiled .res (RES) into a C++ source (OUT) that hands its bytes
# to winapi when the program starts.
file(READ ${RES} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUT}.tmp
  "// Made from ${RES} at build time.\n"
  "#include <winapi_ext_dialog.h>\n"
  "alignas(4) static const unsigned char kResources[${size}] = {\n  ${bytes}\n};\n"
  "static const int kRegistered = WinapiRegisterResources(kResources, sizeof kResources);\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
