# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build needs beyond the Linux one: a static C and C++ runtime
# for the programs without windows, SQLite built from its amalgamation, and for
# a cross build the test framework built from source and Wine to run the
# programs and tests.

if(QZ_FUZZ OR QZ_SANITIZE)
  message(FATAL_ERROR "The fuzz targets and the sanitizers are built on Linux only")
endif()

if(MINGW AND NOT QZ_GUI)
  # One .exe that needs no MinGW DLL beside it. The windowed build links Qt's
  # DLLs, which bring the shared runtime themselves.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# SQLite's public-domain amalgamation (sqlite3.c and sqlite3.h), compiled into
# the programs: Windows has no system SQLite to link.
set(QZ_SQLITE_SOURCE_DIR "" CACHE PATH "Folder holding SQLite's sqlite3.c and sqlite3.h")
if(QZ_SQLITE_SOURCE_DIR)
  enable_language(C)
  add_library(qz_sqlite3 STATIC ${QZ_SQLITE_SOURCE_DIR}/sqlite3.c)
  target_include_directories(qz_sqlite3 SYSTEM PUBLIC ${QZ_SQLITE_SOURCE_DIR})
  # As Debian builds it, where the programs or the guide's queries use it:
  # the dbstat table tells the room each table and index takes.
  target_compile_definitions(qz_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION
                                                SQLITE_ENABLE_DBSTAT_VTAB)
  add_library(SQLite::SQLite3 ALIAS qz_sqlite3)
endif()

if(NOT CMAKE_CROSSCOMPILING)
  return()
endif()

# Every Windows program and test runs under Wine, in a prefix of this build
# folder, so that nothing outside it changes; scripts/windows.sh makes it once.
if(NOT QZ_WINE)
  message(FATAL_ERROR "Wine runs the Windows tests: install wine64 (scripts/windows.sh does)")
endif()
set(QZ_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${QZ_WINE_PREFIX} WINEDEBUG=-all ${QZ_WINE})
# The same, as a program a script can start in place of a Linux one.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/wine-run CONTENT
     "#!/bin/sh\nWINEPREFIX='${QZ_WINE_PREFIX}' WINEDEBUG=-all exec '${QZ_WINE}' \"$@\"\n")
file(CHMOD ${PROJECT_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(QZ_LINUX_BATCH "" CACHE FILEPATH "A Linux qzc-batch, which a test compares with the Windows one")

# Header-only libraries the host has (the command line parser, the random
# streams' counter-based generator, the tests' PCG generator), seen through a
# folder of their own: the host's /usr/include would bring Linux headers into
# the Windows build.
set(QZ_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${QZ_HOST_HEADERS})
foreach(header CLI Random123 pcg_random.hpp pcg_extras.hpp pcg_uint128.hpp)
  if(EXISTS /usr/include/${header})
    file(CREATE_LINK /usr/include/${header} ${QZ_HOST_HEADERS}/${header} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${QZ_HOST_HEADERS})

# GoogleTest built for Windows from Debian's source package; it names its
# targets GTest::gtest and GTest::gtest_main itself.
if(QZ_TESTS)
  set(QZ_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QZ_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
