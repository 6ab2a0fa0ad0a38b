// The standard output of a run over several FILEs: each FILE's results in
// the chosen format, joined so that the whole stays one document of that
// format. The CSV forms keep the first header line only (every row names
// its file), and a later one only where its columns differ from those of
// the FILE before; JSON is one object per
// line; text blocks are parted by an empty line.
#pragma once

#include <string>
#include <utility>

#include "plot/summary/summary.h"

namespace plot {

class JoinedOutput {
 public:
  explicit JoinedOutput(Format format) : format_(format) {}

  // Appends the output of one more FILE, as FormatResults gave it; the
  // first FILE's is taken over rather than copied.
  //   csv: "h\na\n", then "h\nb\n" -> "h\na\nb\n"
  void Add(std::string&& results);

  // The whole output, handed over: the object is left empty.
  std::string Take() { return std::move(text_); }

 private:
  Format format_;
  bool empty_ = true;
  std::string text_;
  std::string header_;  // CSV: the header line of the rows last added
};

}  // namespace plot
