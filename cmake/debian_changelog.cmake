# cmake -DIN=CHANGELOG.md -DOUT=<file> -DPACKAGE=<name> -DMAINTAINER="Name <address>"
#       -P debian_changelog.cmake
#
# CHANGELOG.md in Debian's changelog format, for the package's
# changelog.gz: every "## <version> — <yyyy-mm-dd>" heading opens an entry,
# each paragraph and each "- " item of it becomes a "  * " item, and the
# entry closes with the maintainer and the date at midnight UTC. The text
# before the first heading is left out. For example
#
#   ## 1.0.0 — 2026-12-18          qhfit (1.0.0) unstable; urgency=medium
#                            ->
#   The first release.               * The first release.
#
#                                   -- Name <address>  Fri, 18 Dec 2026 00:00:00 +0000
file(READ ${IN} text)
# CMake's lists split at ';' except inside square brackets: all three are
# stood in for while the text is a list of lines.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(day_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)

# " -- <maintainer>  <day>, <dd> <Mon> <yyyy> 00:00:00 +0000" for the date in
# ${year}, ${month}, ${day} (day of the week by Sakamoto's rule).
function(entry_trailer out)
  math(EXPR m "${month} - 1")
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  list(GET month_offsets ${m} offset)
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  list(GET day_names ${weekday} day_name)
  list(GET month_names ${m} month_name)
  set(${out} " -- ${MAINTAINER}  ${day_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n" PARENT_SCOPE)
endfunction()

set(result "")
set(in_entry FALSE)
set(after_blank TRUE)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(NOT line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) [^0-9]* ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
      message(FATAL_ERROR "${IN}: a version heading is \"## <version> — <yyyy-mm-dd>\", not \"${line}\"")
    endif()
    set(version ${CMAKE_MATCH_1})
    if(in_entry)
      entry_trailer(trailer)
      string(APPEND result "\n${trailer}\n")
    endif()
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    string(APPEND result "${PACKAGE} (${version}) unstable; urgency=medium\n")
    set(in_entry TRUE)
    set(after_blank TRUE)
  elseif(NOT in_entry)
  elseif(line MATCHES "^[ \t]*$")
    set(after_blank TRUE)
  elseif(line MATCHES "^- (.*)$")
    if(after_blank)
      string(APPEND result "\n")
    endif()
    string(APPEND result "  * ${CMAKE_MATCH_1}\n")
    set(after_blank FALSE)
  elseif(after_blank)
    string(REGEX REPLACE "^[ ]+" "" line "${line}")
    string(APPEND result "\n  * ${line}\n")
    set(after_blank FALSE)
  else()
    string(REGEX REPLACE "^[ ]+" "" line "${line}")
    string(APPEND result "    ${line}\n")
  endif()
endforeach()
if(NOT in_entry)
  message(FATAL_ERROR "${IN} holds no version heading")
endif()
entry_trailer(trailer)
string(APPEND result "\n${trailer}")

string(REPLACE "<semicolon>" ";" result "${result}")
string(REPLACE "<open>" "[" result "${result}")
string(REPLACE "<close>" "]" result "${result}")
file(WRITE ${OUT} "${result}")
