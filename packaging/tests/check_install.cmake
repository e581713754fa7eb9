# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a scratch prefix and checks what an installation must
# hold for the desktop menu, the manual and the guide to work.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DGUI=ON|OFF -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)
macro(fail text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()
function(require_executable path)
  execute_process(COMMAND test -x ${path} RESULT_VARIABLE rc)
  if(rc)
    fail("not an executable: ${path}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(expected bin/qzc-batch share/man/man1/qzc-batch.1.gz share/doc/qzc/user-guide.md share/doc/qzc/copyright
    share/doc/qzc/changelog.gz)
if(GUI)
  list(APPEND expected bin/qzc bin/qzc-desktop share/applications/qzc.desktop share/mime/packages/qzc.xml
       share/icons/hicolor/scalable/apps/qzc.svg share/man/man1/qzc.1.gz share/man/man1/qzc-desktop.1.gz
       share/metainfo/invalid.qzc.qzc.metainfo.xml)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/qzc.png)
  endforeach()
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${file})
    fail("missing from the installation: ${file}")
  endif()
endforeach()
foreach(program qzc qzc-batch qzc-desktop)
  if(EXISTS ${PREFIX}/bin/${program})
    require_executable(${PREFIX}/bin/${program})
  endif()
endforeach()

# Each PNG icon has the size of the folder it is installed in.
file(GLOB icons ${PREFIX}/share/icons/hicolor/*x*/apps/qzc.png)
foreach(icon IN LISTS icons)
  string(REGEX MATCH "/([0-9]+)x([0-9]+)/apps" _ ${icon})
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING ${header} 32 8 width_hex)
  string(SUBSTRING ${header} 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL CMAKE_MATCH_1 OR NOT height EQUAL CMAKE_MATCH_2)
    fail("${icon} is ${width}x${height}")
  endif()
endforeach()

# The menu entry starts an installed program and names an installed icon.
set(desktop ${PREFIX}/share/applications/qzc.desktop)
if(EXISTS ${desktop})
  file(STRINGS ${desktop} exec REGEX "^Exec=")
  file(STRINGS ${desktop} icon REGEX "^Icon=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
  string(REGEX REPLACE "^Icon=" "" icon "${icon}")
  if(NOT exec STREQUAL "qzc-desktop")
    fail("the menu entry starts '${exec}', not the launcher qzc-desktop")
  endif()
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg)
    fail("the menu entry's icon '${icon}' is not installed")
  endif()
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND ${validate} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc OR out)
      fail("desktop-file-validate: ${out}")
    endif()
  endif()
endif()

# Every picture the guide shows is installed beside it.
set(guide ${PREFIX}/share/doc/qzc/user-guide.md)
if(EXISTS ${guide})
  file(READ ${guide} text)
  string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" pictures "${text}")
  foreach(picture IN LISTS pictures)
    string(REGEX REPLACE ".*\\(([^)]+)\\)" "\\1" name "${picture}")
    if(NOT EXISTS ${PREFIX}/share/doc/qzc/${name})
      fail("the guide shows ${name}, which is not installed")
    endif()
  endforeach()
endif()

# The AppStream metadata is valid (without the network: its addresses are
# not fetched).
find_program(appstreamcli appstreamcli)
set(metainfo ${PREFIX}/share/metainfo/invalid.qzc.qzc.metainfo.xml)
if(appstreamcli AND EXISTS ${metainfo})
  execute_process(COMMAND ${appstreamcli} validate --no-net --pedantic ${metainfo}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc OR out MATCHES "(^|\n)[EW]: ")
    fail("appstreamcli validate: ${out}")
  endif()
endif()

# The manual pages, installed compressed, format without a warning.
find_program(groff groff)
find_program(gzip gzip)
if(groff AND gzip)
  file(GLOB compressed ${PREFIX}/share/man/man1/*.1.gz)
  set(pages)
  file(MAKE_DIRECTORY ${PREFIX}/man-check)
  foreach(gz IN LISTS compressed)
    get_filename_component(name ${gz} NAME_WLE)
    execute_process(COMMAND ${gzip} -dc ${gz} OUTPUT_FILE ${PREFIX}/man-check/${name} RESULT_VARIABLE rc)
    if(rc)
      fail("${gz} does not decompress")
    endif()
    list(APPEND pages ${PREFIX}/man-check/${name})
  endforeach()
  foreach(page IN LISTS pages)
    # A page that is only a link to another (".so man1/qzc.1") is read by man
    # as the page it names, which is checked itself; groff's own .so would
    # bypass the UTF-8 decoding of -k.
    file(STRINGS ${page} lines LIMIT_COUNT 2)
    list(LENGTH lines count)
    if(count EQUAL 1 AND lines MATCHES "^\\.so ")
      continue()
    endif()
    execute_process(COMMAND ${groff} -k -man -ww -z -Tutf8 -I${PREFIX}/share/man ${page}
                    WORKING_DIRECTORY ${PREFIX}/share/man
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc OR out)
      fail("${page}: ${out}")
    endif()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "${failures} checks of the installation failed")
endif()
message(STATUS "installation in ${PREFIX}: all checks passed")
