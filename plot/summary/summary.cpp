/*
 * Lets the writer of the chosen format append to one string, which is returned; text also serves
 * values outside the enum.
 */
#include "plot/summary/summary.h"

#include "plot/summary/summary_formats.h"

namespace plot {

std::string FormatResults(const RunResults& results, Format format) {
  std::string out;
  switch (format) {
    case Format::kCsv:
      CsvSummary(results, out);
      return out;
    case Format::kJson:
      JsonSummary(results, out);
      return out;
    case Format::kText:
      break;
  }
  TextSummary(results, out);
  return out;
}

}  // namespace plot
