# Warnings of our own code; third-party headers are included as system headers.
add_library(tablet_warnings INTERFACE)
target_compile_options(tablet_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Werror)

# Every layer library and program of the project calls this.
function(tablet_target target)
  target_link_libraries(${target} PRIVATE tablet_warnings)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# g++ 12 reports std::string appends as overlapping copies at -O3 (a known false positive
# of its restrict analysis); keep the warning visible but not fatal there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tablet_warnings INTERFACE -Wno-error=restrict)
endif()
