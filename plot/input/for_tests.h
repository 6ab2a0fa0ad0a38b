// Reading in one call, for the tests alone: the run reads through
// LoadStation (plot/input/station_file.h), which opens and reads with the
// same parts.
#pragma once

#include <string>

#include "plot/base/expected.h"
#include "plot/input/observation_file.h"

namespace plot {

// Opens the file `path` without changing it (OpenByteSource), then reads
// it with ReadObservationSource. An open or read that fails gives a failure
// with line 0 and the system's reason.
Expected<Gaugings> LoadObservationFile(const std::string& path);

}  // namespace plot
