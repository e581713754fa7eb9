# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the staged files before it builds the package: each ELF file
# loses the .comment and .note sections that Debian's packages leave out
# (the build id note stays, which debuggers use).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
find_program(qz_objcopy NAMES objcopy)
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46" OR NOT qz_objcopy)
    continue()
  endif()
  execute_process(COMMAND "${qz_objcopy}" --remove-section=.comment --remove-section=.note "${file}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc)
    message(FATAL_ERROR "objcopy on ${file}: ${err}")
  endif()
endforeach()
