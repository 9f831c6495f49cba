# The render pipeline: the render alone, and the whole quote workload as a
# program whose time and memory are measured from outside.
moravel_add_benchmark(moravel_render_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_benchmark.cc
  LIBS moravel_table)
if(MORAVEL_BUILD_BENCH)
  add_executable(quote_workload ${CMAKE_CURRENT_SOURCE_DIR}/quote_workload.cc)
  target_link_libraries(quote_workload PRIVATE moravel_table)
  moravel_warnings(quote_workload)
endif()
