// The command line of qhfit-plot:
//   qhfit-plot FILE [--model power|quadratic|both] [--b B] [--svg OUT.svg]
//              [--table STEP] [--format text|csv|json]
// Each option also takes the form --name=value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot {

enum class Format { kText, kCsv, kJson };

struct Options {
  std::string file;
  bool power = true;
  bool quadratic = true;
  std::optional<double> b;
  std::optional<std::string> svg;
  std::optional<double> table_step;
  Format format = Format::kText;
};

struct Parsed {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  Options options;
  std::string error;  // kUsageError: one line, no program name, no line end
};

// --help or --version anywhere before "--" wins over everything else; after
// "--" every argument is a FILE. Errors name the argument: unknown options,
// missing values, a B or STEP that is not a plain decimal number (digits with
// an optional sign, point and exponent), B out of range, STEP not above 0, no FILE or two of them, the power model
// without --b.
//   {"d.txt", "--b", "0,5"} -> kUsageError, "--b needs a number, not \"0,5\""
// B and STEP take the bits the dialogue's reader gives the same text.
Parsed ParseArguments(const std::vector<std::string>& arguments);

// The usage text printed by --help, ending with a line end.
std::string UsageText();

// The one line after an error: "usage: qhfit-plot FILE [--model ...] ...".
std::string UsageLine();

}  // namespace plot
