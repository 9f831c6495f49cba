# Renders PAGE with GROFF as man(1) would on a UTF-8 terminal and fails on
# any warning, or when its title line does not name moravel VERSION.
execute_process(COMMAND ${GROFF} -k -Tutf8 -man -ww -z ${PAGE}
                ERROR_VARIABLE warnings RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff reports for ${PAGE}:\n${warnings}")
endif()
file(STRINGS ${PAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"moravel ${VERSION}\"")
  message(FATAL_ERROR "${PAGE} does not name moravel ${VERSION} on its .TH line: ${title}")
endif()
