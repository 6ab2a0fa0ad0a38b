/*
 * Hands the results to the writer of the requested format; text also serves values outside the
 * enum.
 */
#include "plot/summary.h"

#include "plot/summary_formats.h"

namespace plot {

std::string FormatResults(const RunResults& results, Format format) {
  switch (format) {
    case Format::kCsv:
      return CsvSummary(results);
    case Format::kJson:
      return JsonSummary(results);
    case Format::kText:
      break;
  }
  return TextSummary(results);
}

}  // namespace plot
