# The hardening a distribution expects of its programs: stack protector, position-independent
# executables, read-only relocations bound at start, and the fortified C library calls. The
# fortified calls need the optimiser, so debug builds (-O0) go without; so do the sanitizer
# builds, where the fortified copies would hide buffer errors from the address sanitizer.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

add_compile_options(-fstack-protector-strong)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  # A level the toolchain may already set is replaced, not redefined (a warning under -Werror).
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
