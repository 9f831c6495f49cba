# The render pipeline and the section renderers.
list(APPEND TABLE_SOURCES render.cc sections.cc)
list(APPEND TABLE_PIPELINE_TESTS sections_test.cc render_test.cc)
