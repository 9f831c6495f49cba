# Benchmarks of the text layer: display width, truncation and word wrapping.
moravel_add_benchmark(moravel_width_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/width_benchmark.cc
  LIBS moravel_text)
moravel_add_benchmark(moravel_wrap_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wrap_benchmark.cc
  LIBS moravel_text)
