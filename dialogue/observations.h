// The observation file: six header lines, then one (H, Q) pair per line.
#pragma once

#include <cstdint>
#include <string_view>

#include "fit/observation_format.h"
#include "textio/arrays.h"

namespace dialogue {

inline constexpr std::int32_t DATA_UNIT = 1011;

struct Observations {
  std::int32_t n = 0;
  textio::AllocatableArray x;  // H
  textio::AllocatableArray y;  // Q
};

// The program's one set of observations.
extern Observations observations;

// Counts the data records of the file `data_file_name` (trailing blanks
// trimmed), allocates x and y and reads the pairs in a second pass. Any
// failure (missing records, a bad value, a file that cannot be opened) ends
// the run with its report.
void load_observations(std::string_view data_file_name);

// load_observations' two passes on their own, for a caller that times them:
// the count of the data records of the file, and the pairs of its first
// set.n data records into set.x and set.y (allocated for them). Each opens
// and closes the file; failures end the run as in load_observations.
std::int32_t count_observations(std::string_view data_file_name);
void read_observations(std::string_view data_file_name, Observations& set);

// Frees x and y; n keeps its value.
void release_observations();

// Forgets the observations whatever their state (arrays released if
// allocated, n = 0), as at the start of the process. Cannot fail.
void forget_observations();

// The data check: the count and every pair, on standard output.
void list_observations();

}  // namespace dialogue
