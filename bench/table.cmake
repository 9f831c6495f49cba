# Benchmarks of the table engine core: cell preparation and column widths.
moravel_add_benchmark(moravel_prepare_widths_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prepare_widths_benchmark.cc
  LIBS moravel_table)
