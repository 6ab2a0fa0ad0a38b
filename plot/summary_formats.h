// The three summary formats, one file each; FormatResults chooses.
#pragma once

#include <string>

#include "plot/summary.h"

namespace plot {

// Aligned labels and values for people (summary_text.cpp).
std::string TextSummary(const RunResults& results);

// Rows that concatenate over many files (summary_csv.cpp).
std::string CsvSummary(const RunResults& results);

// One JSON object on one line (summary_json.cpp).
std::string JsonSummary(const RunResults& results);

}  // namespace plot
