# Warnings of our own code; third-party headers are included as system headers.
add_library(tablet_warnings INTERFACE)
target_compile_options(tablet_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)

# Every layer library and program of the project calls this.
function(tablet_target target)
  target_link_libraries(${target} PRIVATE tablet_warnings)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
