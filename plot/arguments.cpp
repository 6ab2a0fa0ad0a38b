#include "plot/arguments.h"

#include <cmath>
#include <string_view>

#include "textio/numbers.h"

namespace plot {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// [sign] digits [. digits] or [sign] . digits, then an optional exponent
// [E|D|Q] [sign] digits. The reader of the observation file takes more
// (it reads "1.2.3" as 1.2); on a command line such a text is a typing error.
bool IsPlainNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t integer_end = SkipDigits(text, i);
  bool digits = integer_end > i;
  i = integer_end;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction_end = SkipDigits(text, i + 1);
    digits = digits || fraction_end > i + 1;
    i = fraction_end;
  }
  if (!digits) return false;
  if (i == text.size()) return true;
  if (std::string_view("EeDdQq").find(text[i]) != std::string_view::npos) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exponent_end = SkipDigits(text, i);
  return exponent_end > i && exponent_end == text.size();
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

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
    if (!options_.file.empty()) {
      error_ = "one FILE only, but also " + Quoted(argument);
    } else if (argument.empty()) {
      error_ = "FILE is empty";
    } else {
      options_.file = argument;
    }
  }

  void Option(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = argument.substr(equals + 1);
    if (name != "--model" && name != "--b" && name != "--svg" && name != "--table" && name != "--format") {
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
      Model(*value);
    } else if (name == "--b") {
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
    } else if (name == "--table") {
      double step = 0.0;
      if (!Number(name, *value, &step)) return;
      if (!(step > 0.0) || std::isinf(step)) {
        error_ = "--table needs a STEP above 0, not " + Quoted(*value);
        return;
      }
      options_.table_step = step;
    } else {
      Format(*value);
    }
  }

  void Model(const std::string& value) {
    if (value == "power" || value == "quadratic" || value == "both") {
      options_.power = value != "quadratic";
      options_.quadratic = value != "power";
    } else {
      error_ = "--model is power, quadratic or both, not " + Quoted(value);
    }
  }

  void Format(const std::string& value) {
    if (value == "text") {
      options_.format = Format::kText;
    } else if (value == "csv") {
      options_.format = Format::kCsv;
    } else if (value == "json") {
      options_.format = Format::kJson;
    } else {
      error_ = "--format is text, csv or json, not " + Quoted(value);
    }
  }

  bool Number(const std::string& name, const std::string& value, double* target) {
    if (!IsPlainNumber(value) || !textio::TextToReal(value, target)) {
      error_ = name + " needs a number, not " + Quoted(value);
      return false;
    }
    return true;
  }

  void Check() {
    if (options_.file.empty()) {
      error_ = "no FILE given";
    } else if (options_.power && !options_.b) {
      error_ = "the power model needs --b B (B below the smallest stage), or use --model quadratic";
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  Options options_;
  std::string error_;
};

}  // namespace

Parsed ParseArguments(const std::vector<std::string>& arguments) { return Parser(arguments).Run(); }

std::string UsageLine() {
  return "usage: qhfit-plot FILE [--model power|quadratic|both] [--b B] [--svg OUT.svg] [--table STEP] "
         "[--format text|csv|json]";
}

std::string UsageText() {
  return UsageLine() +
         "\n"
         "\n"
         "Fits the rating curve Q(H) to the gaugings of FILE (6 header lines, then H and Q\n"
         "on each line) with the arithmetic of qhfit, and prints the parameters and every\n"
         "agreement measure of each model.\n"
         "\n"
         "  --model M      power (Q = a*(H-b)^m), quadratic (Q = a0 + a1*H + a2*H^2)\n"
         "                 or both (the default)\n"
         "  --b B          the offset b of the power model, below the smallest stage\n"
         "  --svg OUT.svg  draw the gaugings, the curves and the residuals into OUT.svg\n"
         "  --table STEP   the rating table: Q from each model at the smallest stage,\n"
         "                 then every STEP up to the largest\n"
         "  --format F     text (the default), csv or json\n"
         "  --help         print this text\n"
         "  --version      print the version\n"
         "\n"
         "Exit status: 0 done, 1 a problem with FILE or OUT.svg, 2 a bad command line.\n";
}

}  // namespace plot
