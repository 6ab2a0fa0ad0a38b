// The observation file read for qhfit-plot: the dialogue's record and value
// rules (six header lines, then one free-form H, Q pair per line, the same
// bits for every value), but opened for reading only, read piece by piece
// (the file's bytes are never held whole: two doubles per gauging), and
// every failure returned as a line number and a reason in plain words
// instead of ending the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/default_init_allocator.h"
#include "plot/base/expected.h"
#include "plot/input/byte_source.h"

namespace plot {

struct Gaugings {
  std::string title;   // the first header line, trimmed
  std::string h_unit;  // from a header text such as "H [m]"; empty if none
  std::string q_unit;  // from "Q [m3/s]"
  Values h;            // filled by the loader's threads (plot/base/default_init_allocator.h)
  Values q;
  // A table's uncertainty of each Q as its U column gives it (percent or
  // Q's unit, as the run says); empty without one, as in every observation file.
  std::vector<double> u;
};

// A line longer than this is no observation file's (a device such as
// /dev/zero gives one without end): the read stops there with a failure.
inline constexpr std::size_t kMaxLineBytes = std::size_t{256} << 20;

// The line number of gauging i (0-based) in an observation file.
int ObservationFileLine(std::size_t i);

class ObservationWarnings;

// Reads the observation file from `source`, each header line and each
// gauging's line shown to `warnings` when it is given. Fails with the line
// and the reason when the dialogue would fail on the same bytes, when a
// value is null, infinite or NaN, when a line exceeds kMaxLineBytes or a
// read fails. `expected_gaugings` only sizes the storage. The dialogue
// counts the lines before it reads a value, so a last line without a line
// end is the failure even when a value before it is bad.
Expected<Gaugings> ReadObservations(ByteSource& source, std::size_t expected_gaugings,
                                    ObservationWarnings* warnings = nullptr);

// ReadObservations over bytes in memory:
//   "...6 header lines...\n0.65 4.46\n"   -> one gauging, H 0.65, Q 4.46
//   header, then "1,2x 3\n"               -> line 7: not a number: "2x"
//   header, then "0.65\n4.46\n"           -> line 7: only one number on the line ...
//   header, then "0.65 4.46" (no LF)      -> line 7: the last line has no line end ...
Expected<Gaugings> ParseObservations(std::string_view bytes);

// Reads the observation file from `source` as ReadObservations does; a
// source that can go back (a disk file) is read twice, first to count its
// lines, so that the gaugings take no more storage than they need. With
// `threads` above 1 a disk file of a megabyte or more is read in slices on
// up to that many threads (ReadObservationSlices), to the same result.
Expected<Gaugings> ReadObservationSource(ByteSource& source, ObservationWarnings* warnings = nullptr,
                                         unsigned threads = 1);

}  // namespace plot
