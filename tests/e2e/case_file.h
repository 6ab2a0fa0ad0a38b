// The model of one end-to-end case and the parser of its text form.
//
// The text form is described in README.md next to this file.
// Example: the three lines
//   file dane.txt mode 0444
//   |1 6\n|
//   status 255
// give one Run whose entries hold "dane.txt" (bytes "1 6\n", mode 0444)
// and whose expected status is 255.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

// A file or directory of the case folder, by its path relative to it.
struct Entry {
  std::string path;
  bool is_directory = false;
  std::string bytes;             // files only
  std::optional<unsigned> mode;  // permission bits, e.g. 0444; none: the default
};

// Everything one run of the program needs and everything it must produce.
struct Run {
  std::string label;                                             // the variant; empty without variants
  std::vector<Entry> entries;                                    // made before the run
  std::vector<Entry> leaves;                                     // files the run must create
  std::vector<std::pair<std::string, std::string>> environment;  // besides PATH
  bool unprivileged = false;
  bool stdin_closed = false;
  std::vector<std::string> pieces;  // console input, piece by piece
  std::string expected_stdout;
  std::string expected_stderr;
  int expected_status = -1;  // 0 to 255
};

// A case text that breaks the format; what() names the line.
class CaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Turns the escapes \n \r \t \\ \xHH of `text` into their bytes:
// DecodeEscapes("a\\x20b\\r\\n") -> "a b\r\n". Throws CaseError on any other
// backslash sequence.
std::string DecodeEscapes(std::string_view text);

// The runs of a case: one per variant, or the single run of a case without
// variants. Throws CaseError, naming the line, for anything malformed: an
// unknown keyword, a data line outside a block, a keyword line ending in a
// blank, a section given twice in one scope, a run without status.
std::vector<Run> ParseCase(std::string_view text);

}  // namespace e2e
