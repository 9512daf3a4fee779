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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${incdirs})
    target_link_libraries(${name} INTERFACE ${KY_DEPS})
  endif()
endfunction()

# ky_test(<subsystem> LIBS <libs...>)
# One GoogleTest executable per tests/<subsystem> folder, discovered by ctest.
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
  target_compile_definitions(${target} PRIVATE
    KY_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
