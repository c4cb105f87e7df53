# cmake -DSOURCE_DIR=<folder> -DOUTPUT=<archive> -P MakeZip.cmake, run with SOURCE_DIR as the
# working directory: packs every file below it (but notes and generators), under its relative path, into a zip archive.
# The entries get a fixed time so that the archive depends on the content only.
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "MakeZip.cmake needs SOURCE_DIR and OUTPUT")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
# Notes and generator scripts stay out of the archive.
list(FILTER files EXCLUDE REGEX "(^|/)README[^/]*$|\\.(sh|py)$")
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "MakeZip.cmake: ${SOURCE_DIR} holds no file")
endif()
file(REMOVE "${OUTPUT}")
file(ARCHIVE_CREATE OUTPUT "${OUTPUT}" PATHS ${files} FORMAT zip MTIME "2024-01-01 00:00:00 UTC")
