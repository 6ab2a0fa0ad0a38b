/*
 * Turns the command line into a Parsed: an action, the options for a run, or an error text. Parser
 * makes one pass looking for options that replace the run, a second that collects files and option
 * values into reading_, and then a check of the combinations. The first error text set in reading_
 * ends the work. UsageLine and OptionRows are built from the same OptionTable that the parser's
 * options come from, so the help follows the table.
 */
#include "plot/command/arguments.h"

#include <algorithm>
#include <string_view>

#include "plot/base/output_text.h"
#include "plot/base/parallel_for.h"
#include "plot/command/option_table.h"
#include "plot/command/picture_names.h"

namespace plot {

namespace {

// Serves one command line: Run is called once on a fresh object, since reading_ gathers state and
// is not reset.
class Parser {
 public:
  // Keeps a reference, so the arguments must outlive the parser. The thread count is set before
  // parsing so that an option can replace it.
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {
    reading_.options.threads = DefaultThreads();
  }

  Parsed Run() {
    // Up to "--" only: after it "--help" is a file name.
    for (const std::string& argument : arguments_) {
      if (argument == "--") break;
      // The whole argument is looked up wherever it stands, so such an option wins over errors
      // elsewhere on the line, and even where it would have been another option's value.
      const OptionDefinition* option = FindOption(argument);
      if (option && option->action != Parsed::Action::kRun) return {option->action, {}, {}};
    }
    bool only_files = false;
    // The loop has no step of its own: next_ advances here and again in Option, when that takes
    // the following argument as a value.
    for (next_ = 0; next_ < arguments_.size() && reading_.error.empty();) {
      const std::string& argument = arguments_[next_++];
      // A lone "-" counts as a file name. An empty argument also goes to File, which refuses it.
      if (only_files || argument.size() < 2 || argument[0] != '-') {
        File(argument);
      } else if (argument == "--") {
        only_files = true;
      } else {
        Option(argument);
      }
    }
    // Combinations are checked once the whole line is read, so the order of the options does not
    // matter to them.
    if (reading_.error.empty()) Check();
    if (!reading_.error.empty()) return {Parsed::Action::kUsageError, {}, reading_.error};
    return {Parsed::Action::kRun, reading_.options, {}};
  }

 private:
  void File(const std::string& argument) {
    if (argument.empty()) {
      reading_.error = "FILE is empty";
    } else {
      reading_.options.files.push_back(argument);
    }
  }

  void Option(const std::string& argument) {
    // Splits at the first '=' only: "--svg=a=b.svg" gives the name "--svg" and the value
    // "a=b.svg". Without one, substr up to npos takes the whole argument as the name.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> value;
    // "--svg=" gives an empty value, which is not the same as none: the next argument is then not
    // taken.
    if (equals != std::string::npos) value = argument.substr(equals + 1);
    const OptionDefinition* const option = FindOption(name);
    if (!option) {
      reading_.error = "unknown option " + Quoted(name);
      return;
    }
    if (option->variable.empty()) {
      if (value) {
        reading_.error = name + " takes no value, not " + Quoted(*value);
        return;
      }
      // An option without a value still needs an engaged optional, as *value is passed to read
      // below.
      value.emplace();
    } else if (!value) {
      if (next_ == arguments_.size()) {
        reading_.error = name + " needs a value";
        return;
      }
      // Taken whatever it looks like, so "--b -0.3" reads a negative number, and a "--" here is a
      // value too.
      value = arguments_[next_++];
    }
    // An error that read leaves in reading_ stops the loop in Run.
    option->read(*option, *value, reading_);
  }

  // Without --model the power model; scripts written when the default was
  // both models and a b had to be given keep both with their --b.
  void Defaults() {
    // With no model and no b named, this gives the power model alone; with "--b 0.3" and no
    // --model, both models. A named model is left as it was read.
    if (!reading_.model_named) {
      reading_.options.power = true;
      reading_.options.quadratic = reading_.b_named;
    }
    // Power without a number for b means that b is to be found from the data.
    if (reading_.options.power && !reading_.options.b) reading_.options.b_auto = true;
  }

  void Check() {
    // Must come first: the rules below test power and b_auto, which are not settled until the
    // defaults are in.
    Defaults();
    const std::vector<std::string>& files = reading_.options.files;
    const Options& o = reading_.options;
    // Applying a stored rating is a mode of its own. The long test asks for model_named and
    // b_named, not for power, because Defaults has set power even when nobody named a model. Other
    // options are compared with their defaults, so one given its default value, such as one
    // segment, passes unnoticed.
    if (o.rating || o.apply) {
      if (!o.rating || !o.apply) {
        reading_.error = o.rating ? "--rating needs --apply STAGES" : "--apply needs --rating R.json";
      } else if (!files.empty()) {
        reading_.error = "--rating and --apply take no FILE, not " + Quoted(files.front());
      } else if (reading_.model_named || reading_.b_named || o.svg || o.svg_dir || o.html || o.rating_out ||
                 o.table_step || o.table_from || o.range_from || o.format != Format::kText || o.csv || o.columns ||
                 o.encoding != Encoding::kDetect || o.view != View::kHydrometric ||
                 o.residuals != Residuals::kRelative || o.stage_error || o.period || o.periods || o.segments != 1 ||
                 o.segments_auto || o.uncertainty_absolute || !o.exclude.empty()) {
        reading_.error = "--rating and --apply take no other option but --threads, --daily and --hydrograph";
      }
      // Returns with or without an error, because the rules below are for runs that read a FILE.
      return;
    }
    if (o.daily || o.hydrograph) {
      reading_.error = std::string(o.daily ? "--daily" : "--hydrograph") + " needs --rating R.json --apply STAGES";
      return;
    }
    if (files.empty()) {
      // From here on the first broken rule is the one reported, and the later ones are not looked
      // at.
      reading_.error = "no FILE given";
    } else if (reading_.options.svg && reading_.options.html && *reading_.options.svg == *reading_.options.html) {
      // Compares the names as typed; two spellings of one path count as different.
      reading_.error = "--svg and --html name the same file " + Quoted(*reading_.options.svg);
    } else if (reading_.options.table_from && !reading_.options.table_step) {
      reading_.error = "--table-range needs --table STEP";
    } else if (reading_.options.table_from && reading_.options.range_from) {
      reading_.error = "--range sets the table's stages too; leave out --table-range";
    } else if ((reading_.options.segments > 1 || reading_.options.segments_auto) && !reading_.options.power) {
      reading_.error =
          "--segments divides the power model, which --model quadratic leaves out; use --model power or both";
    } else if (o.period && o.periods) {
      reading_.error = "--period and --periods: one or the other";
    } else if (o.periods && o.b_auto && o.view == View::kLogLog && (o.svg || o.svg_dir || o.html)) {
      // The log-log view measures H from b, and each period has a b^ of its own.
      reading_.error = "--periods with --b auto has no log-log picture: each period has its own b; give --b B";
    } else if (reading_.options.svg && reading_.options.svg_dir) {
      reading_.error = "--svg and --svg-dir: one or the other";
    } else if (!reading_.options.exclude.empty() && files.size() > 1) {
      // Line numbers name the gaugings of one file: the same numbers in
      // another would leave out gaugings nobody looked at.
      reading_.error = "--exclude names lines of one FILE, not of " + std::to_string(files.size());
    } else if (reading_.options.svg && files.size() > 1) {
      reading_.error =
          "--svg draws the picture of one FILE; for " + std::to_string(files.size()) + " use --svg-dir DIR";
    } else if (reading_.options.rating_out && !reading_.options.power) {
      reading_.error = "--rating-out keeps the power model, which --model quadratic leaves out";
    } else if (reading_.options.rating_out && reading_.options.segments > 1 && reading_.options.stage_error) {
      // The stage error is a power law of one segment: the file would keep
      // one of the two fits asked for and drop the other.
      reading_.error = "--rating-out keeps one model: --segments N or --error stage, not both "
                       "(--segments auto chooses between them)";
    } else if (reading_.options.stage_error && !reading_.options.power) {
      reading_.error = "--error stage is the power model's, which --model quadratic leaves out";
    } else if (reading_.options.rating_out && files.size() > 1) {
      reading_.error = "--rating-out keeps the rating of one FILE, not of " + std::to_string(files.size());
    } else if (reading_.options.rating_out &&
               (reading_.options.rating_out == reading_.options.svg ||
                reading_.options.rating_out == reading_.options.html)) {
      reading_.error = "--rating-out names the file of " +
                       std::string(reading_.options.rating_out == reading_.options.svg ? "--svg " : "--html ") +
                       Quoted(*reading_.options.rating_out);
    } else if (reading_.options.svg_dir) {
      // This branch is entered whenever --svg-dir is given, whether or not two names clash, so a
      // rule placed after it would be skipped for those runs. SamePictureName gives the positions
      // of the two clashing files.
      if (const auto same = SamePictureName(files)) {
        // Each picture as its FILE spells it: they may differ in case alone.
        const std::string first = PicturePath(*reading_.options.svg_dir, files[same->first]);
        const std::string second = PicturePath(*reading_.options.svg_dir, files[same->second]);
        reading_.error = Quoted(files[same->first]) + " and " + Quoted(files[same->second]) +
                         (first == second ? " would both draw " + Quoted(first)
                                          : " would draw " + Quoted(first) + " and " + Quoted(second) +
                                                ", one name in other case,") +
                         " in --svg-dir";
      }
    }
  }

  const std::vector<std::string>& arguments_;
  // Index of the first argument not yet used, shared by Run and Option.
  std::size_t next_ = 0;
  OptionReading reading_;
};

}  // namespace

Parsed ParseArguments(const std::vector<std::string>& arguments) { return Parser(arguments).Run(); }

// Options that replace the run are left out. Each other option gets brackets of its own, or joins
// those of the option before it.
std::string UsageLine() {
  std::string line = "usage: qhfit-plot FILE...";
  for (const OptionDefinition& option : OptionTable()) {
    if (option.action != Parsed::Action::kRun) continue;  // a line of their own in the manual
    std::string shown(option.name);
    for (std::size_t i = 0; i < option.choices.size(); ++i) {
      shown += i == 0 ? ' ' : '|';
      shown += option.choices[i];
    }
    // Listed choices stand in for the value's name, which is shown when there are none.
    if (option.choices.empty() && !option.variable.empty()) (shown += ' ') += option.variable;
    if (!option.own_row_value.empty()) (shown += '|') += option.own_row_value;
    // Inserted before the closing bracket, the last character so far: " [--a A]" followed by "--b
    // B" becomes " [--a A | --b B]". Such an option must therefore come after one already shown.
    if (option.excludes_previous) {
      line.insert(line.size() - 1, " | " + shown);
    } else {
      line += " [" + shown + "]";
    }
  }
  return line;
}

namespace {

// The rows of --help: each option, its value's name, and its help in a
// column of its own, its lines below one another.
std::string OptionRows() {
  struct Row {
    std::string label;
    // A view of the table's own text, while the label is owned because it is put together here.
    std::string_view help;
  };
  std::vector<Row> rows;
  for (const OptionDefinition& option : OptionTable()) {
    std::string label(option.name);
    if (!option.variable.empty()) (label += ' ') += option.variable;
    rows.push_back({label, option.help});
    if (!option.own_row_value.empty()) {
      // A special value with its own explanation gets a second row, under the same option name.
      rows.push_back({std::string(option.name) + ' ' + std::string(option.own_row_value), option.own_row_help});
    }
  }
  // The widest label must be known before any row is written, hence the two passes.
  std::size_t widest = 0;
  for (const Row& row : rows) widest = std::max(widest, row.label.size());
  // Two blanks of margin, the label column, two of gap: with a widest label of 12, help starts
  // after 16 characters. A label of 5 is then padded by 9, and 2 + 5 + 9 is 16 again.
  const std::string indent(2 + widest + 2, ' ');
  std::string text;
  for (const Row& row : rows) {
    text += "  " + row.label + std::string(widest + 2 - row.label.size(), ' ');
    for (const char c : row.help) {
      text += c;
      // Puts the next line of the help under the first. A help text should not end in a newline,
      // or a line of blanks would follow it.
      if (c == '\n') text += indent;
    }
    text += '\n';
  }
  return text;
}

}  // namespace

// The prose is fixed and wrapped by hand, while the usage line and the rows come from the table: a
// new option appears in both without a change here, but a changed exit status or warning has to be
// edited in this text.
std::string UsageText() {
  return UsageLine() +
         "\n"
         "\n"
         "Fits the rating curve Q(H) to the gaugings of each FILE with the arithmetic of\n"
         "qhfit, and prints the parameters with their standard errors and 95 % intervals\n"
         "and every agreement measure of each model.\n"
         "A FILE is an observation file (6 header lines, then H and Q on each line) or a\n"
         "table (CSV or TSV, with or without a header row), told apart by its content.\n"
         "\n" +
         OptionRows() +
         "\n"
         "Warnings (few gaugings, gaugings with Q <= 0 left out of the power model, an\n"
         "unusual exponent, b at the smallest stage or below a stage with Q = 0, a\n"
         "quadratic that turns down) go to standard error and leave the exit status as\n"
         "it is.\n"
         "\n"
         "Exit status: 0 done, 1 a problem with a FILE, a picture or the page, or a model\n"
         "that cannot be fitted to a FILE (the other FILEs are done), 2 a bad command line.\n";
}

}  // namespace plot
