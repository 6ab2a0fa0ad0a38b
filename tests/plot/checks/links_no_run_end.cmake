# Fails when PROGRAM (qhfit-plot) links the dialogue's end of a run: its
# failure reports, its normal end or the unit table whose failures lead
# there. qhfit-plot reports every failure in its own words and status, and
# a path to these would end the process in the dialogue's. Run as
#   cmake -DNM=nm -DPROGRAM=build/ci/qhfit-plot -P links_no_run_end.cmake
execute_process(COMMAND ${NM} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
# An optimised build strips its programs: nothing to look at, which the
# test reports as skipped (CMakeLists.txt), not as passed.
if(errors MATCHES "no symbols")
  message("skipped: ${PROGRAM} is stripped")
  return()
endif()
if(NOT status EQUAL 0 OR NOT symbols MATCHES "[0-9a-fA-F]+ [Tt] ")
  message(FATAL_ERROR "${NM} lists no symbols of ${PROGRAM}: ${errors}")
endif()
set(found)
# The Itanium names of textio::ReportFailure, textio::EndRun and
# textio::units::table, as GCC and Clang spell them on every platform.
foreach(name _ZN6textio13ReportFailure _ZN6textio6EndRunEv _ZN6textio5units5tableE)
  if(symbols MATCHES "[^A-Za-z0-9_]_?${name}")
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} links the dialogue's end of a run (${found}): an archive member that qhfit-plot "
                      "needs also holds a path to it (`-Wl,--trace-symbol=` on the link names which)")
endif()
