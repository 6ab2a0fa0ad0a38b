// The three summary formats, one file each; FormatResults chooses. Each
// appends to `out`, the one text the whole output grows in.
#pragma once

#include <string>

#include "plot/summary/summary.h"

namespace plot {

// Aligned labels and values for people (summary_text.cpp).
void TextSummary(const RunResults& results, std::string& out);

// Rows that concatenate over many files (summary_csv.cpp).
void CsvSummary(const RunResults& results, std::string& out);

// One JSON object on one line (summary_json.cpp).
void JsonSummary(const RunResults& results, std::string& out);

}  // namespace plot
