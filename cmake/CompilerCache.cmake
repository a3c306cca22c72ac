# Compiles go through ccache when it is installed, set up here (never on one machine by hand)
# so that a fresh clone in any folder reuses what an earlier build of the same sources stored.
#
# A cache hit is the object a miss would make: ccache's base directory turns the absolute
# paths of the command line into paths relative to the build folder before it hashes and
# compiles, and the objects name their files relative to the source tree (-ffile-prefix-map,
# used with or without the cache; the source folder maps to "."), so every clone compiles the
# same sources to the same objects. A debugger finds the sources with `directory <clone>`.
#
# Precompiled headers: ccache caches a compile that uses one only with the sloppiness below
# (the precompiled header hides the macros and time macros of the headers it holds) and, for
# GCC, with -fpch-preprocess. The header's .gch is made during the build, just before its
# users, so the include-file time checks would refuse to cache every one of them; the build
# never edits a header while compiling, which is the race those checks guard against.

add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=./")
cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${CMAKE_BINARY_DIR}" NORMALIZE build_inside_source)
if(NOT build_inside_source)
    add_compile_options("-ffile-prefix-map=${CMAKE_BINARY_DIR}/=./build/")
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
endif()

option(SUITE_CCACHE "Compile through ccache when it is installed" ON)
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(SUITE_CCACHE AND CCACHE_PROGRAM AND ENV_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${ENV_PROGRAM}
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${CCACHE_PROGRAM})
endif()
