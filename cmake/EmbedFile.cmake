# cmake -DINPUT=<file> -DSYMBOL=<name> -DOUTPUT=<source.cpp> -P EmbedFile.cmake
# Writes a C++ source that defines `const unsigned char SYMBOL[]` with the file's bytes and
# `const std::size_t SYMBOLSize` with their number.
if(NOT INPUT OR NOT SYMBOL OR NOT OUTPUT)
  message(FATAL_ERROR "EmbedFile.cmake needs INPUT, SYMBOL and OUTPUT")
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  set(bytes "0")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Break the list into lines of 16 bytes to keep the source readable by tools.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" bytes "${bytes}")
endif()
set(text "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n\n")
string(APPEND text "extern const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n")
string(APPEND text "extern const std::size_t ${SYMBOL}Size = ${size};\n")
# Rewrite only on change so that an unchanged archive does not recompile.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
