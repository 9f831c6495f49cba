# Helpers shared by every folder: warnings as target options, one call per
# library and per test binary.
include(GoogleTest)

function(moravel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(MORAVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The stricter set for library code: shadowed names and implicit conversions
# that change a value's sign or range.
function(moravel_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
endfunction()

# moravel_library(<name> SOURCES ... [HEADERS ...] [DEPS ...] [EXPORT_NAME <n>] [STRICT])
# An engine library. Its headers are reached as <moravel/...> from src/ (see
# the top-level CMakeLists.txt). HEADERS names the public headers, relative to the calling
# folder; they are installed under include/moravel/ with the same relative
# paths. EXPORT_NAME makes the library part of the installed package as
# moravel::<n> (also an alias in the build tree, for add_subdirectory users).
# STRICT adds moravel_strict_warnings.
function(moravel_library name)
  cmake_parse_arguments(ARG "STRICT" "EXPORT_NAME" "SOURCES;HEADERS;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_HEADERS)
    # The folder's path below src/moravel/ is its include path below moravel/.
    file(RELATIVE_PATH rel ${MORAVEL_INCLUDE_DIR}/moravel ${CMAKE_CURRENT_SOURCE_DIR})
    set(headers)
    foreach(header IN LISTS ARG_HEADERS)
      if(rel)
        list(APPEND headers ${MORAVEL_INCLUDE_DIR}/moravel/${rel}/${header})
      else()
        list(APPEND headers ${MORAVEL_INCLUDE_DIR}/moravel/${header})
      endif()
    endforeach()
    # The file set's base folder is src/, so the headers have the one name
    # <moravel/...> in the source tree and when installed.
    target_sources(${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${MORAVEL_INCLUDE_DIR}
                   FILES ${headers})
  else()
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${MORAVEL_INCLUDE_DIR}>)
  endif()
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Static, but usable inside a consumer's shared library.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  moravel_warnings(${name})
  if(ARG_STRICT)
    moravel_strict_warnings(${name})
  endif()
  if(ARG_EXPORT_NAME)
    set_target_properties(${name} PROPERTIES EXPORT_NAME ${ARG_EXPORT_NAME})
    add_library(moravel::${ARG_EXPORT_NAME} ALIAS ${name})
    set_property(GLOBAL APPEND PROPERTY MORAVEL_EXPORTED_LIBRARIES ${name})
  endif()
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
