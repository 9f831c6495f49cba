# Renders PAGE with GROFF as man(1) would on a UTF-8 terminal and fails on
# any warning.
execute_process(COMMAND ${GROFF} -k -Tutf8 -man -ww -z ${PAGE}
                ERROR_VARIABLE warnings RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff reports for ${PAGE}:\n${warnings}")
endif()
