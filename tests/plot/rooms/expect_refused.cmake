# The layer check on a small tree with one include that climbs and one that
# crosses between rooms of one level: it must fail and name exactly those.
#
# Usage: cmake -DROOMS=plot/rooms.cmake -DCHECK=check_rooms.cmake -DTREE=fixture -P expect_refused.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOMS=${ROOMS} -DTREE=${TREE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with a climbing and a crossing include:\n${out}")
endif()
set(expected
    "plot/base/low.h: includes plot/input/high.h, which the room base may not use"
    "plot/picture/side.h: includes plot/report/page.h, which the room picture may not use"
    "plot/stray.h: in no room of plot/rooms.cmake")
string(REGEX MATCHALL "plot/[^\n]*(may not use|in no room of plot/rooms.cmake)" said "${out}")
if(NOT said STREQUAL expected)
  message(FATAL_ERROR "the check said:\n${out}\nexpected exactly:\n${expected}")
endif()
