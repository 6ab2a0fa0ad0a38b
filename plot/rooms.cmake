# qhfit-plot's rooms, lowest first, each a folder plot/<room>/ and a library
# plot_<room>, and the rooms each one uses. A room may include the headers
# of the rooms it uses and of the rooms those use in turn, and no other:
# the libraries link just these (plot/CMakeLists.txt), and the layer check
# (tests/plot/rooms/check_rooms.cmake) refuses an #include "plot/<room>/..."
# that climbs or crosses. summary, picture, report and rating are one
# level: each knows nothing of the others.
#
#   base      threads, small maths, text and number helpers
#   input     byte sources, observation files, tables, their warnings
#   analysis  models, b, uncertainty, bands, checks, rating table, the run's results
#   views     the words and figures every output shares
#   summary   text, CSV and JSON on standard output
#   picture   the SVG
#   report    the HTML page
#   rating    the rating file, written and read back
#   command   the command line, the run over the FILEs, the files written
set(QHFIT_PLOT_ROOMS base input analysis views summary picture report rating command)
set(QHFIT_PLOT_USES_base "")
set(QHFIT_PLOT_USES_input base)
set(QHFIT_PLOT_USES_analysis input)
set(QHFIT_PLOT_USES_views analysis)
set(QHFIT_PLOT_USES_summary views)
set(QHFIT_PLOT_USES_picture views)
set(QHFIT_PLOT_USES_report views)
set(QHFIT_PLOT_USES_rating views)
set(QHFIT_PLOT_USES_command summary picture report rating)
