# Unity builds (KY_UNITY, on by default): each library is compiled as a few large translation units of KY_UNITY_BATCH sources each,
# which cuts the time spent re-reading the same headers. Sources in one batch
# share one translation unit, so file-local names (anonymous namespaces,
# statics, macros) must not clash between files of a library: give such
# helpers a name that says whose they are, or move them into the class.
#
# A file that must be compiled on its own (it defines macros that leak, relies
# on being first, or includes a C header set that clashes) is kept apart by
# either
#   - naming it in ky_unity_exclude.txt in the library's folder (engine/core/):
#     one path per line, relative to that folder, '#' starts a comment; or
#   - set_source_files_properties(<file> PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#     in the CMakeLists.txt that declares the target.
# -DKY_UNITY=OFF builds every file on its own, which is the quickest way to
# find a file that breaks only when batched.
#
# A library's batches are large (48 sources): each batch re-reads the headers
# its files share, which was most of a library's compile time at 16. The test
# executables keep batches of 16 (KY_TEST_UNITY_BATCH): their files have many
# local helpers of the same names.
option(KY_UNITY "Build each library as a few unity translation units" ON)
set(KY_UNITY_BATCH 48 CACHE STRING "Sources per unity translation unit of a library")
set(KY_TEST_UNITY_BATCH 16 CACHE STRING "Sources per unity translation unit of a test executable")

# Applies the unity settings to <target>; <dir> holds its optional
# ky_unity_exclude.txt. [batch] overrides KY_UNITY_BATCH.
function(ky_unity target dir)
  if(NOT KY_UNITY)
    return()
  endif()
  set(batch ${KY_UNITY_BATCH})
  if(ARGC GREATER 2)
    set(batch ${ARGV2})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${batch}
                        UNITY_BUILD_MODE BATCH)
  set(list_file "${dir}/ky_unity_exclude.txt")
  if(EXISTS "${list_file}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
    file(STRINGS "${list_file}" lines)
    foreach(line ${lines})
      string(REGEX REPLACE "#.*$" "" line "${line}")
      string(STRIP "${line}" line)
      if(line STREQUAL "")
        continue()
      endif()
      if(NOT EXISTS "${dir}/${line}")
        message(FATAL_ERROR "${list_file}: no file ${line}")
      endif()
      set_source_files_properties("${dir}/${line}" TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# The standard headers the libraries' and the fuzz harnesses' precompiled
# headers hold.
set(KY_STD_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory> <string>
    <unordered_map> <vector>)

# ky_library(<name> DIR <dir> [DEPS <libs...>])
# One static library per subsystem folder; its sources are every .cpp/.c in the
# folder and its subfolders (new files need no edit here). Every folder holding
# a header is an include directory, so headers are included by their bare name
# wherever they sit. A folder without sources yet becomes an interface library
# so that dependants link the same way.
function(ky_library name)
  cmake_parse_arguments(KY "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${KY_DIR}/*.cpp" "${KY_DIR}/*.c")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${KY_DIR}/*.h")
  set(incdirs "${KY_DIR}")
  foreach(h ${headers})
    get_filename_component(hdir "${h}" DIRECTORY)
    list(APPEND incdirs "${hdir}")
  endforeach()
  list(REMOVE_DUPLICATES incdirs)
  list(SORT incdirs)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${incdirs})
    target_link_libraries(${name} PUBLIC ${KY_DEPS})
    ky_unity(${name} "${KY_DIR}")
    # Under clang the standard library's most used headers are parsed once
    # for all the libraries: the first precompiles them, the others reuse
    # its header (their compile options are the same). A batch spent about a
    # second and a half reading them. gcc takes a precompiled header only
    # where the command line defines the same macros, and the libraries that
    # use SDL define _REENTRANT, so it reads them in each batch.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      get_property(pch_owner GLOBAL PROPERTY KY_LIB_PCH_OWNER)
      if(pch_owner)
        target_precompile_headers(${name} REUSE_FROM ${pch_owner})
      else()
        target_precompile_headers(${name} PRIVATE ${KY_STD_PCH_HEADERS})
        set_property(GLOBAL PROPERTY KY_LIB_PCH_OWNER ${name})
      endif()
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${incdirs})
    target_link_libraries(${name} INTERFACE ${KY_DEPS})
  endif()
endfunction()

# ky_test(<subsystem> LIBS <libs...>)
# One GoogleTest executable per tests/<subsystem> folder, discovered by ctest.
# Extra compile options for the test executables' own sources (not the
# libraries they test): the sanitizer tree compiles them at -O0, which takes a
# third of the time of -O1 and costs the run little, since the tests spend
# their time in the libraries.
set(KY_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options for the test executables' sources")

function(ky_test subsystem)
  cmake_parse_arguments(KY "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp")
  file(GLOB support_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  if(NOT srcs)
    return()
  endif()
  set(target test_${subsystem})
  add_executable(${target} ${srcs} ${support_srcs})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/support")
  target_link_libraries(${target} PRIVATE ${KY_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The test frameworks' headers are parsed once for the whole tree: the
  # first test executable precompiles them and the others reuse its header
  # (their compile options are the same; definitions only they have are
  # allowed beside it, a definition that differs is an error).
  get_property(pch_owner GLOBAL PROPERTY KY_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    set_property(GLOBAL PROPERTY KY_TEST_PCH_OWNER ${target})
  endif()
  if(KY_TEST_COMPILE_OPTIONS)
    target_compile_options(${target} PRIVATE ${KY_TEST_COMPILE_OPTIONS})
  endif()
  ky_unity(${target} "${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}" ${KY_TEST_UNITY_BATCH})
  target_compile_definitions(${target} PRIVATE
    KY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
