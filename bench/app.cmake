# Benchmarks of the quote tool. The whole-program comparison with curl runs
# outside Google Benchmark: see bench/app_fetch.sh.
moravel_add_benchmark(app_trusted_roots_benchmark
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app_trusted_roots_benchmark.cc
  LIBS moravel_app)
