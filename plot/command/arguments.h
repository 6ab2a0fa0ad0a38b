// The command line of qhfit-plot: FILE... and the options of the table in
// option_table.cpp, which UsageLine and UsageText show. Each option with a
// value also takes the form --name=value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/base/text_encoding.h"
#include "plot/input/date_period.h"
#include "plot/input/left_out.h"
#include "plot/input/table_file.h"
#include "plot/summary/summary.h"
#include "plot/views/picture_options.h"

namespace plot {

struct Options {
  std::vector<std::string> files;  // in the order given, at least one
  bool power = true;
  bool quadratic = true;
  std::optional<double> b;
  bool b_auto = false;                 // --b auto: b estimated from the gaugings
  int segments = 1;                    // --segments N: the power law in N segments
  bool segments_auto = false;          // --segments auto: 1 to 3 segments or the quadratic, by BIC
  std::optional<std::string> svg;      // one FILE only
  std::optional<std::string> svg_dir;  // a picture per FILE, named by PicturePath
  std::optional<std::string> html;     // one page for every FILE
  std::optional<std::string> rating_out;  // --rating-out: the rating file of one FILE
  std::optional<std::string> rating;      // --rating R.json --apply STAGES: no FILE, a discharge record
  std::optional<std::string> apply;
  View view = View::kHydrometric;
  Residuals residuals = Residuals::kRelative;
  std::optional<double> table_step;
  std::optional<double> table_from;  // --table-range H1,H2
  std::optional<double> table_to;
  std::optional<double> range_from;  // --range H1,H2: the picture's stages, and the table's with --table
  std::optional<double> range_to;
  Format format = Format::kText;
  bool csv = false;                // every FILE a table, whether it looks like one or not
  std::optional<Columns> columns;  // given: every FILE a table, as with csv
  bool uncertainty_absolute = false;  // --uncertainty absolute: U in Q's unit, not percent
  Encoding encoding = Encoding::kDetect;
  unsigned threads = 1;  // --threads; ParseArguments' default is the hardware's (DefaultThreads)
  std::vector<LineRange> exclude;  // --exclude: lines of the one FILE left out of the fit
  bool stage_error = false;        // --error stage: sigma of ln Q a function of H
  bool daily = false;              // --daily: with --apply, a row a calendar day
  std::optional<std::string> hydrograph;  // --hydrograph: with --apply, the picture of Q over time
  std::optional<DatePeriod> period;  // --period FROM,TO: the gaugings of those days alone
  std::optional<PeriodCuts> periods;  // --periods D1,...|auto: a rating a period
};

// The most threads --threads takes.
inline constexpr unsigned kMostThreads = 1024;

struct Parsed {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  Options options;
  std::string error;  // kUsageError: one line, no program name, no line end
};

// --rating R.json --apply STAGES stand alone: no FILE, no other option but
// --threads, --daily and --hydrograph.
// --help or --version anywhere before "--" wins over everything else; after
// "--" every argument is a FILE. Errors name the argument: unknown options
// (names are the table's, in full), a value given to an option without one,
// missing values, a B or STEP that is not a plain decimal number (digits with
// an optional sign, point and exponent), B out of range, STEP not above 0, no
// FILE, a bad --columns or --encoding, --svg
// with several FILEs or with --svg-dir, --rating-out with several FILEs or
// naming the file of --svg or --html, two FILEs whose pictures in
// --svg-dir would have the same name, a --view or --residuals not of their
// words, --svg and --html naming one file, --table-range without --table or
// with H1 above H2, a --threads N that is not a whole number from 1 to
// kMostThreads, a bad --exclude list or --exclude with several FILEs, a
// --segments other than 1, 2, 3 or auto, --segments other than 1
// without the power model, a --period that is not FROM,TO of ISO days with
// FROM not after TO, --periods that are not auto or ascending ISO days,
// --period with --periods, and --periods with --svg, --svg-dir or --html.
//   {"d.txt", "--b", "0,5"} -> kUsageError, "--b needs a number, not \"0,5\""
// Without --model the power model is fitted, and the quadratic too when
// --b is given (the default of earlier versions, which needed a b); the
// power model without --b estimates b, as with --b auto.
// B and STEP take the bits the dialogue's reader gives the same text.
Parsed ParseArguments(const std::vector<std::string>& arguments);

// The usage text printed by --help, ending with a line end.
std::string UsageText();

// The one line after an error: "usage: qhfit-plot FILE... [--model ...] ...".
std::string UsageLine();

}  // namespace plot
