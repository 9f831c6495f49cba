# Benchmarks of the box-drawing renderer.
moravel_add_benchmark(moravel_renderer_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/renderer_benchmark.cc
  LIBS moravel_renderer)
