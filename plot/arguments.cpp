#include "plot/arguments.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "plot/output_text.h"
#include "plot/parallel_for.h"
#include "plot/picture_names.h"
#include "plot/plain_number.h"

namespace plot {

namespace {

// The values of an option that names one of a few choices.
template <typename Choice>
struct Named {
  const char* name;
  Choice choice;
};

struct ModelChoice {
  bool power;
  bool quadratic;
};

constexpr Named<ModelChoice> kModels[] = {
    {"power", {true, false}}, {"quadratic", {false, true}}, {"both", {true, true}}};
constexpr Named<View> kViews[] = {
    {"hydrometric", View::kHydrometric}, {"loglog", View::kLogLog}, {"linear", View::kLinear}};
constexpr Named<Residuals> kResiduals[] = {
    {"relative", Residuals::kRelative}, {"log", Residuals::kLog}, {"absolute", Residuals::kAbsolute}};
constexpr Named<Format> kFormats[] = {{"text", Format::kText}, {"csv", Format::kCsv}, {"json", Format::kJson}};

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {
    options_.threads = DefaultThreads();
  }

  Parsed Run() {
    // Up to "--" only: after it "--help" is a file name.
    for (const std::string& argument : arguments_) {
      if (argument == "--") break;
      if (argument == "--help") return {Parsed::Action::kHelp, {}, {}};
      if (argument == "--version") return {Parsed::Action::kVersion, {}, {}};
    }
    bool only_files = false;
    for (next_ = 0; next_ < arguments_.size() && error_.empty();) {
      const std::string& argument = arguments_[next_++];
      if (only_files || argument.size() < 2 || argument[0] != '-') {
        File(argument);
      } else if (argument == "--") {
        only_files = true;
      } else {
        Option(argument);
      }
    }
    if (error_.empty()) Check();
    if (!error_.empty()) return {Parsed::Action::kUsageError, {}, error_};
    return {Parsed::Action::kRun, options_, {}};
  }

 private:
  void File(const std::string& argument) {
    if (argument.empty()) {
      error_ = "FILE is empty";
    } else {
      options_.files.push_back(argument);
    }
  }

  void Option(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = argument.substr(equals + 1);
    if (name == "--csv") {
      if (value) {
        error_ = "--csv takes no value, not " + Quoted(*value);
        return;
      }
      options_.csv = true;
      return;
    }
    const char* const with_value[] = {"--model",       "--b",         "--svg",     "--svg-dir",  "--table",
                                      "--table-range", "--format",    "--columns", "--encoding", "--html",
                                      "--view",        "--residuals", "--threads"};
    if (std::find(std::begin(with_value), std::end(with_value), name) == std::end(with_value)) {
      error_ = "unknown option " + Quoted(name);
      return;
    }
    if (!value) {
      if (next_ == arguments_.size()) {
        error_ = name + " needs a value";
        return;
      }
      value = arguments_[next_++];
    }
    if (name == "--model") {
      ModelChoice models{};
      if (!Choose(name, *value, kModels, &models)) return;
      options_.power = models.power;
      options_.quadratic = models.quadratic;
      model_named_ = true;
    } else if (name == "--b" && *value == "auto") {
      options_.b_auto = true;
      options_.b.reset();
      b_named_ = true;
    } else if (name == "--b") {
      options_.b_auto = false;
      b_named_ = true;
      double b = 0.0;
      if (!Number(name, *value, &b)) return;
      // Out of range (1e400) the reader gives infinity, with which every
      // result would be null.
      if (!std::isfinite(b)) {
        error_ = "--b needs a finite number, not " + Quoted(*value);
        return;
      }
      options_.b = b;
    } else if (name == "--svg") {
      if (value->empty()) {
        error_ = "--svg needs a file name";
        return;
      }
      options_.svg = *value;
    } else if (name == "--html") {
      if (value->empty()) {
        error_ = "--html needs a file name";
        return;
      }
      options_.html = *value;
    } else if (name == "--view") {
      Choose(name, *value, kViews, &options_.view);
    } else if (name == "--residuals") {
      Choose(name, *value, kResiduals, &options_.residuals);
    } else if (name == "--svg-dir") {
      if (value->empty()) {
        error_ = "--svg-dir needs a folder name";
        return;
      }
      options_.svg_dir = *value;
    } else if (name == "--columns") {
      Columns columns;
      if (!ParseColumns(*value, &columns, &error_)) return;
      options_.columns = columns;
    } else if (name == "--encoding") {
      Encoding encoding = Encoding::kDetect;
      if (!EncodingFromName(*value, &encoding)) {
        error_ = "--encoding is utf-8, windows-1250, iso-8859-2, windows-1252 or latin-1, not " + Quoted(*value);
        return;
      }
      options_.encoding = encoding;
    } else if (name == "--table") {
      double step = 0.0;
      if (!Number(name, *value, &step)) return;
      if (!(step > 0.0) || std::isinf(step)) {
        error_ = "--table needs a STEP above 0, not " + Quoted(*value);
        return;
      }
      options_.table_step = step;
    } else if (name == "--table-range") {
      TableRange(*value);
    } else if (name == "--threads") {
      Threads(*value);
    } else {
      Choose(name, *value, kFormats, &options_.format);
    }
  }

  // The choice that `value` names; false, with "--view is hydrometric,
  // loglog or linear, not "log"", when it names none.
  template <typename Choice, std::size_t N>
  bool Choose(const std::string& name, const std::string& value, const Named<Choice> (&choices)[N], Choice* target) {
    for (const Named<Choice>& named : choices) {
      if (value == named.name) {
        *target = named.choice;
        return true;
      }
    }
    error_ = name + " is ";
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) error_ += i + 1 < N ? ", " : " or ";
      error_ += choices[i].name;
    }
    error_ += ", not " + Quoted(value);
    return false;
  }

  void TableRange(const std::string& value) {
    const std::size_t comma = value.find(',');
    double from = 0.0;
    double to = 0.0;
    if (comma == std::string::npos || !PlainNumberValue(std::string_view(value).substr(0, comma), &from) ||
        !PlainNumberValue(std::string_view(value).substr(comma + 1), &to) || std::isinf(from) || std::isinf(to)) {
      error_ = "--table-range needs two numbers H1,H2, not " + Quoted(value);
    } else if (from > to) {
      error_ = "--table-range needs H1 not above H2, not " + Quoted(value);
    } else {
      options_.table_from = from;
      options_.table_to = to;
    }
  }

  void Threads(const std::string& value) {
    unsigned threads = 0;
    for (char c : value) {
      if (c < '0' || c > '9' || threads > kMostThreads) break;
      threads = threads * 10 + static_cast<unsigned>(c - '0');
    }
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || threads < 1 ||
        threads > kMostThreads) {
      error_ = "--threads needs a whole number from 1 to " + std::to_string(kMostThreads) + ", not " + Quoted(value);
    } else {
      options_.threads = threads;
    }
  }

  bool Number(const std::string& name, const std::string& value, double* target) {
    if (!PlainNumberValue(value, target)) {
      error_ = name + " needs a number, not " + Quoted(value);
      return false;
    }
    return true;
  }

  // Without --model the power model; scripts written when the default was
  // both models and a b had to be given keep both with their --b.
  void Defaults() {
    if (!model_named_) {
      options_.power = true;
      options_.quadratic = b_named_;
    }
    if (options_.power && !options_.b) options_.b_auto = true;
  }

  void Check() {
    Defaults();
    const std::vector<std::string>& files = options_.files;
    if (files.empty()) {
      error_ = "no FILE given";
    } else if (options_.svg && options_.html && *options_.svg == *options_.html) {
      error_ = "--svg and --html name the same file " + Quoted(*options_.svg);
    } else if (options_.table_from && !options_.table_step) {
      error_ = "--table-range needs --table STEP";
    } else if (options_.svg && options_.svg_dir) {
      error_ = "--svg and --svg-dir: one or the other";
    } else if (options_.svg && files.size() > 1) {
      error_ = "--svg draws the picture of one FILE; for " + std::to_string(files.size()) + " use --svg-dir DIR";
    } else if (options_.svg_dir) {
      if (const auto same = SamePictureName(files)) {
        // Each picture as its FILE spells it: they may differ in case alone.
        const std::string first = PicturePath(*options_.svg_dir, files[same->first]);
        const std::string second = PicturePath(*options_.svg_dir, files[same->second]);
        error_ = Quoted(files[same->first]) + " and " + Quoted(files[same->second]) +
                 (first == second ? " would both draw " + Quoted(first)
                                  : " would draw " + Quoted(first) + " and " + Quoted(second) + ", one name in other case,") +
                 " in --svg-dir";
      }
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  Options options_;
  bool model_named_ = false;
  bool b_named_ = false;
  std::string error_;
};

}  // namespace

Parsed ParseArguments(const std::vector<std::string>& arguments) { return Parser(arguments).Run(); }

std::string UsageLine() {
  return "usage: qhfit-plot FILE... [--model power|quadratic|both] [--b B|auto] [--svg OUT.svg | --svg-dir DIR] "
         "[--html OUT.html] [--view hydrometric|loglog|linear] [--residuals relative|log|absolute] [--table STEP] "
         "[--table-range H1,H2] [--format text|csv|json] [--csv] [--columns H,Q] [--encoding E] [--threads N]";
}

std::string UsageText() {
  return UsageLine() +
         "\n"
         "\n"
         "Fits the rating curve Q(H) to the gaugings of each FILE with the arithmetic of\n"
         "qhfit, and prints the parameters with their standard errors and 95 % intervals\n"
         "and every agreement measure of each model.\n"
         "A FILE is an observation file (6 header lines, then H and Q on each line) or a\n"
         "table (CSV or TSV, with or without a header row), told apart by its content.\n"
         "\n"
         "  --model M            power (Q = a*(H-b)^m, the default), quadratic\n"
         "                       (Q = a0 + a1*H + a2*H^2) or both; with --b and no --model\n"
         "                       both, as in earlier versions\n"
         "  --b B                the offset b of the power model, below the smallest stage\n"
         "  --b auto             b estimated by least squares in log space, with its 95 %\n"
         "                       profile-likelihood interval (the default)\n"
         "  --svg OUT.svg        draw the gaugings, the curves and the residuals into OUT.svg\n"
         "  --svg-dir DIR        draw the picture of each FILE into DIR/<its name>.svg\n"
         "  --html OUT.html      a report page of every FILE: its picture, parameters with\n"
         "                       their standard errors and intervals, measures, warnings and\n"
         "                       rating table with its prediction intervals; self-contained,\n"
         "                       one A4 page a station\n"
         "  --view V             the picture: hydrometric (the default: H up the page, Q\n"
         "                       across on a log axis), loglog (log Q against log (H - b))\n"
         "                       or linear\n"
         "  --residuals R        relative (the default, percent of Q fitted), log (ln of\n"
         "                       Q observed / Q fitted) or absolute (Q observed - Q fitted)\n"
         "  --table STEP         the rating table: Q and its 95 % prediction interval at\n"
         "                       every multiple of STEP over the observed stages, and at\n"
         "                       the smallest and largest observed stage\n"
         "  --table-range H1,H2  the table from H1 to H2 instead; rows outside the\n"
         "                       observed stages are marked as extrapolated\n"
         "  --format F           text (the default), csv or json\n"
         "  --csv                read every FILE as a table\n"
         "  --columns H,Q        the table's columns of H and Q, by header name (or a\n"
         "                       unique start of one) or number (default: those whose\n"
         "                       names mean H and Q, as stage, W, stan, Q, flow);\n"
         "                       every FILE is then a table\n"
         "  --encoding E         the texts' encoding: utf-8, windows-1250, iso-8859-2,\n"
         "                       windows-1252 or latin-1 (default: UTF-8 if valid, else\n"
         "                       the code page whose letters read as one language)\n"
         "  --threads N          work on up to N threads (default: the processor's\n"
         "                       hardware threads; 1 starts none); the results are the\n"
         "                       same\n"
         "  --help               print this text\n"
         "  --version            print the version\n"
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
