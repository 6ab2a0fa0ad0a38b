# cmake -DGROFF=<groff> -DIN=<page.1> -DOUT=<page.html> -P manual_to_html.cmake
#
# A manual page as HTML, through groff's HTML device. Any warning fails, as
# for the pages themselves; the time stamp groff writes is left out, so that
# the same page always gives the same bytes.
execute_process(
  COMMAND ${GROFF} -ww -man -Thtml ${IN}
  OUTPUT_VARIABLE html
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff -Thtml failed on ${IN} (status ${status}):\n${warnings}")
endif()
string(REGEX REPLACE "<!-- CreationDate: [^\n]*-->\n" "" html "${html}")
file(WRITE ${OUT} "${html}")
