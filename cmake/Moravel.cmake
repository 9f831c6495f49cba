# Helpers shared by every folder: warnings as target options, one call per
# library and per test binary.
include(GoogleTest)

function(moravel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MORAVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# moravel_library(<name> SOURCES ... [DEPS ...])
# An engine library: its headers are reached as <moravel/...> through the
# build tree's include folder (see the top-level CMakeLists.txt), never through
# the source root.
function(moravel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${MORAVEL_INCLUDE_DIR}> $<INSTALL_INTERFACE:include>)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  moravel_warnings(${name})
endfunction()

# moravel_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# Builds a GoogleTest binary and registers each of its tests with ctest.
function(moravel_add_test name)
  if(NOT MORAVEL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  moravel_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "MORAVEL_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()

# moravel_add_benchmark(<name> SOURCES ... [LIBS ...])
function(moravel_add_benchmark name)
  if(NOT MORAVEL_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  moravel_warnings(${name})
endfunction()
