// The standard output of a run over several FILEs: each FILE's results in
// the chosen format, joined so that the whole stays one document of that
// format. CSV has one header line: where FILEs have different columns (one
// with gaugings left out among those without, one whose segmented fit
// failed), it names the columns of them all, and each row is empty in the
// columns its FILE did not have; JSON is one object per line; text blocks
// are parted by an empty line.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "plot/summary/summary.h"

namespace plot {

class JoinedOutput {
 public:
  explicit JoinedOutput(Format format) : format_(format) {}

  // Appends the output of one more FILE, as FormatResults gave it.
  //   csv: "h\na\n", then "h\nb\n"     -> "h\na\nb\n"
  //   csv: "h,x\na,1\n", then "h\nb\n" -> "h,x\na,1\nb,\n"
  void Add(std::string&& results);

  // The whole output, handed over: the object is left empty.
  std::string Take();

 private:
  struct CsvPiece {
    std::string text;  // a FILE's output, its header line first
    std::size_t rows;  // where the rows after the header line start
  };

  Format format_;
  std::string text_;              // text and JSON, joined as they come
  std::vector<CsvPiece> pieces_;  // CSV, joined once every header is known
};

// The columns of several CSV header lines in one list that holds each
// list's columns in its own order; the first list's order wins where two
// lists disagree.
//   {"a,b,d"}, {"a,c,d"} -> "a,b,c,d"
std::vector<std::string> UnionOfColumns(const std::vector<std::vector<std::string>>& headers);

}  // namespace plot
