# Configuration, input, cell preparation and column widths.
list(APPEND TABLE_SOURCES config.cc table.cc render_context.cc)
