# Configuration, input, cell preparation and column widths.
list(APPEND TABLE_SOURCES config.cc table.cc render_context.cc convert.cc unicode_internal.cc
     title.cc pad.cc prepare.cc widths.cc)
list(APPEND TABLE_TESTS config_test.cc convert_test.cc title_test.cc pad_test.cc
     prepare_test.cc widths_test.cc table_test.cc render_context_test.cc)
