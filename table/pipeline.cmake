# The render pipeline and the section renderers.
list(APPEND TABLE_SOURCES render.cc sections.cc)
