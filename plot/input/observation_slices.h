// The observation file read in slices on several threads: the same records,
// values, problems and warnings as the reading of the whole file in turn
// (ReadObservations), for a source that threads can read by offset (a disk
// file). Every slice starts just after an LF, so no record is cut in two;
// a first pass counts each slice's lines, which numbers the records of the
// next and gives each slice its own stretch of the gaugings' storage.
#pragma once

#include <cstddef>
#include <optional>

#include "plot/input/byte_source.h"
#include "plot/input/observation_file.h"
#include "plot/input/observation_warnings.h"

namespace plot {

// Reads `source` (one with a Size()) in up to `slices` slices, one thread
// each, as ReadObservations reads it: the same gaugings or failure, and
// the same warnings added to `warnings` when it is given. nullopt when the
// source cannot be read so: it has no size, a read by offset fails, or the
// file changed between the passes. Nothing is kept then, and the caller
// reads the source in turn, which also says why a read failed.
//   header, "0.65 4.46\n0.70 4.90\n", 2 slices -> two gaugings
std::optional<Expected<Gaugings>> ReadObservationSlices(ByteSource& source, std::size_t slices,
                                                        ObservationWarnings* warnings);

}  // namespace plot
