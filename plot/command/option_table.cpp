/*
 * Holds the command line's options as one constant table and the functions that read their values.
 * A row ties an option's name and help to a reader; FindOption gives the row for a name, and its
 * reader takes the row, the value and an OptionReading. A reader stores what it understood in
 * reading.options or puts the reason into reading.error, which it leaves alone on success, so the
 * error has to be looked at after each call. Some readers change options before they find the
 * value bad, so the options mean nothing once an error is set. Lists of words are written once and
 * serve both the reader and the table.
 */
#include "plot/command/option_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "plot/analysis/segmented_power.h"
#include "plot/base/output_text.h"
#include "plot/base/plain_number.h"

namespace plot {

namespace {

// One word of the command line and the value it stands for. The order within an array of these is
// also the order in which an error message lists the words.
template <typename Choice>
struct Named {
  std::string_view word;
  Choice choice;
};

// Two flags rather than one of three values, so that "both" is simply the two set together.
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
// The flag goes into Options::uncertainty_absolute, hence true for "absolute"; kErrorForms below
// does the same for Options::stage_error.
constexpr Named<bool> kUncertaintyReadings[] = {{"relative", false}, {"absolute", true}};
constexpr Named<bool> kErrorForms[] = {{"constant", false}, {"stage", true}};
constexpr Named<Format> kFormats[] = {{"text", Format::kText}, {"csv", Format::kCsv}, {"json", Format::kJson}};

// The words of a list of choices, for the table.
template <const auto& named>
constexpr auto kWordsOf = [] {
  // Worked out at compile time into an array with static storage, so a row of kOptions can refer
  // to it for the whole run. A word added to a list thus reaches the table without a second edit.
  std::array<std::string_view, std::size(named)> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = named[i].word;
  return words;
}();

// The choice that `value` names; null, with "--view is hydrometric, loglog or
// linear, not "log"", when it names none.
template <const auto& named>
auto Chosen(const OptionDefinition& option, const std::string& value, OptionReading& reading)
    -> decltype(std::begin(named)) {
  // The match is exact, case included. The pointer returned goes into the constant array, so it
  // outlives the call.
  for (const auto& each : named) {
    if (each.word == value) return &each;
  }
  reading.error = std::string(option.name) + " is ";
  for (std::size_t i = 0; i < option.choices.size(); ++i) {
    // The last word is joined with " or ", the others with a comma. Of three words, i = 1 gives ",
    // " as 2 < 3, and i = 2 gives " or "; two words read "relative or absolute". The words come
    // from the row, so a row's choices must be made from the same list as its reader.
    if (i > 0) reading.error += i + 1 < option.choices.size() ? ", " : " or ";
    reading.error += option.choices[i];
  }
  reading.error += ", not " + Quoted(value);
  return nullptr;
}

// The list and the member are template arguments, so each use is a plain function with the
// signature that a row's read needs. An unknown word leaves the member as it was.
template <const auto& named, auto member>
void ReadChoice(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  if (const auto* chosen = Chosen<named>(option, value, reading)) reading.options.*member = chosen->choice;
}

// Both flags are written each time, so a later --model replaces an earlier one completely.
// model_named keeps an explicit --model apart from a default with the same flags, since --b has
// another meaning when no --model is given.
void ReadModel(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  if (const auto* chosen = Chosen<kModels>(option, value, reading)) {
    reading.options.power = chosen->choice.power;
    reading.options.quadratic = chosen->choice.quadratic;
    reading.model_named = true;
  }
}

// Only the form of the number is judged here. One too large for a double passes as infinity, so a
// caller has to test for that itself, as ReadB and ReadTable do.
bool Number(const OptionDefinition& option, const std::string& value, double* target, OptionReading& reading) {
  if (!PlainNumberValue(value, target)) {
    reading.error = std::string(option.name) + " needs a number, not " + Quoted(value);
    return false;
  }
  return true;
}

// The last --b wins: "auto" drops a number given before, and a number switches b_auto off again.
// b_named is set before the value is looked at, so it says that the option was given, not that its
// value was good.
void ReadB(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  reading.b_named = true;
  // Compared with the row's own_row_value, so the word in the help and the word accepted here are
  // the same one.
  if (value == option.own_row_value) {
    reading.options.b_auto = true;
    reading.options.b.reset();
    return;
  }
  reading.options.b_auto = false;
  double b = 0.0;
  if (!Number(option, value, &b, reading)) return;
  // Out of range (1e400) the reader gives infinity, with which every
  // result would be null.
  if (!std::isfinite(b)) {
    reading.error = std::string(option.name) + " needs a finite number, not " + Quoted(value);
    return;
  }
  reading.options.b = b;
}

void ReadSegments(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  reading.options.segments_auto = value == option.own_row_value;
  if (reading.options.segments_auto) {
    // A number from an earlier --segments must not linger beside segments_auto.
    reading.options.segments = 1;
  } else if (value.size() == 1 && value[0] >= '1' && value[0] <= '0' + kMostSegments) {
    // Just one character is accepted, so "12", "+2" and "2.0" fail, while "3" gives '3' - '0' = 3.
    // This holds only as long as kMostSegments is a single digit.
    reading.options.segments = value[0] - '0';
  } else {
    // The numbers are spelled out here and in the help, so a change of kMostSegments has to be
    // carried into both texts.
    reading.error = std::string(option.name) + " is 1, 2, 3 or auto, not " + Quoted(value);
  }
}

// A file or folder name, never empty: "--svg needs a file name".
template <auto member, const char* what>
void ReadName(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  // Emptiness is all that is tested; whether the file or folder exists or can be written shows
  // only when it is used. A repeated option replaces the name given before.
  if (value.empty()) {
    reading.error = std::string(option.name) + " needs " + what;
  } else {
    reading.options.*member = value;
  }
}

// Named arrays because a string literal cannot be a template argument, while the address of an
// object with static storage can.
constexpr char kFileName[] = "a file name";
constexpr char kFolderName[] = "a folder name";

void ReadTable(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  double step = 0.0;
  if (!Number(option, value, &step, reading)) return;
  // Written as a negated comparison so that a NaN would be refused too, which step <= 0.0 would
  // let through. Infinity, as from 1e400, is above 0 and needs its own test.
  if (!(step > 0.0) || std::isinf(step)) {
    reading.error =
        std::string(option.name) + " needs a " + std::string(option.variable) + " above 0, not " + Quoted(value);
    return;
  }
  reading.options.table_step = step;
}

// "H1,H2" into `from` and `to`, H1 not above H2; an error in `reading` otherwise.
void ReadStages(const OptionDefinition& option, const std::string& value, OptionReading& reading,
                std::optional<double>& from_out, std::optional<double>& to_out) {
  const std::size_t comma = value.find(',');
  double from = 0.0;
  double to = 0.0;
  // The test for a missing comma has to come first: npos + 1 wraps to 0, and the second substr
  // would then take the whole value as H2. Infinite stages are refused with the same message as
  // text that is no number.
  if (comma == std::string::npos || !PlainNumberValue(std::string_view(value).substr(0, comma), &from) ||
      !PlainNumberValue(std::string_view(value).substr(comma + 1), &to) || std::isinf(from) || std::isinf(to)) {
    reading.error =
        std::string(option.name) + " needs two numbers " + std::string(option.variable) + ", not " + Quoted(value);
  } else if (from > to) {
    // Equal stages are allowed: "1.5,1.5" passes and "2,1.5" does not.
    reading.error = std::string(option.name) + " needs H1 not above H2, not " + Quoted(value);
  } else {
    // Both are set together, and only after both were read and compared, so a bad value never
    // leaves one new end beside an old one.
    from_out = from;
    to_out = to;
  }
}

// Shares its syntax and messages with --range but fills a pair of its own, so the two options can
// be given side by side without one overwriting the other.
void ReadTableRange(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  ReadStages(option, value, reading, reading.options.table_from, reading.options.table_to);
}

void ReadRange(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  ReadStages(option, value, reading, reading.options.range_from, reading.options.range_to);
}

// A switch: its row has no variable, and the value passed in is ignored. ReadDaily works the same
// way.
void ReadCsv(const OptionDefinition&, const std::string&, OptionReading& reading) { reading.options.csv = true; }

void ReadDaily(const OptionDefinition&, const std::string&, OptionReading& reading) { reading.options.daily = true; }

// A value with a parser of its own, whose failure is the reason:
// --columns, --period, --periods.
template <auto parse, auto member>
void ReadParsed(const OptionDefinition&, const std::string& value, OptionReading& reading) {
  // The parser sees the value alone, not the row, so its reason becomes the whole message and has
  // to make sense without the option's name put before it.
  auto parsed = parse(value);
  if (parsed) {
    // Assigned, not added: a second --columns, --period or --periods replaces the first, unlike
    // --exclude.
    reading.options.*member = std::move(*parsed);
  } else {
    reading.error = std::move(parsed).failure().reason;
  }
}

void ReadEncoding(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  // The names accepted are those of EncodingFromName, while the message lists them by hand; a new
  // encoding has to be added to the message and the help as well.
  if (!EncodingFromName(value, &reading.options.encoding)) {
    reading.error =
        std::string(option.name) + " is utf-8, windows-1250, iso-8859-2, windows-1252 or latin-1, not " + Quoted(value);
  }
}

// Reads the digits by hand so that no length of input can overflow. The loop stops as soon as the
// number is above kMostThreads: if that were 64, "99999" would stop at 99, which is already enough
// to refuse it.
void ReadThreads(const OptionDefinition& option, const std::string& value, OptionReading& reading) {
  unsigned threads = 0;
  for (char c : value) {
    if (c < '0' || c > '9' || threads > kMostThreads) break;
    threads = threads * 10 + static_cast<unsigned>(c - '0');
  }
  // The loop also stops at a character that is no digit and keeps what came before, so "4x" leaves
  // 4 in threads; the search over the whole value is what refuses it. An empty value and "0" fail
  // too, while "08" is 8.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || threads < 1 ||
      threads > kMostThreads) {
    reading.error = std::string(option.name) + " needs a whole number from 1 to " + std::to_string(kMostThreads) +
                    ", not " + Quoted(value);
  } else {
    reading.options.threads = threads;
  }
}

// Ranges add up over repeated options: --exclude 12 and then --exclude 40-45 leave out both. They
// are kept as given, neither sorted nor merged.
void ReadExclude(const OptionDefinition&, const std::string& value, OptionReading& reading) {
  Expected<std::vector<LineRange>> ranges = ParseLineList(value);
  if (ranges) {
    reading.options.exclude.insert(reading.options.exclude.end(), ranges->begin(), ranges->end());
  } else {
    reading.error = std::move(ranges).failure().reason;
  }
}

// --help and --version are taken before the other options are read.
void ReadNothing(const OptionDefinition&, const std::string&, OptionReading&) {}

// Designated initializers must follow the order in which OptionDefinition declares its fields, so
// keep that order in a new row. The --svg-dir row sets excludes_previous with --svg as the row
// before it; keep the two together. ReadB and ReadSegments compare with own_row_value, but the
// reader of --periods passes only the value on to ParsePeriodCuts, so changing "auto" in that row
// would change the table and not what is accepted. Help texts carry their own line breaks.
constexpr OptionDefinition kOptions[] = {
    {.name = "--model",
     .variable = "M",
     .choices = kWordsOf<kModels>,
     .help = "power (Q = a*(H-b)^m, the default), quadratic\n"
             "(Q = a0 + a1*H + a2*H^2) or both; with --b and no --model\n"
             "both, as in earlier versions",
     .read = ReadModel},
    {.name = "--b",
     .variable = "B",
     .own_row_value = "auto",
     .own_row_help = "b estimated by least squares in log space, with its 95 %\n"
                     "profile-likelihood interval (the default)",
     .help = "the offset b of the power model, below the smallest stage",
     .read = ReadB},
    {.name = "--segments",
     .variable = "N",
     .own_row_value = "auto",
     .own_row_help = "the power law in 1, 2 or 3 segments or the quadratic,\n"
                     "whichever BIC prefers, the simpler unless another is\n"
                     "lower by more than 2; every candidate's BIC is printed",
     .help = "the power law in N segments (1, 2 or 3, default 1), one\n"
             "b, the exponent changing at N - 1 estimated breakpoints\n"
             "where Q stays continuous",
     .read = ReadSegments},
    {.name = "--svg",
     .variable = "OUT.svg",
     .help = "draw the gaugings, the curves and the residuals into OUT.svg",
     .read = ReadName<&Options::svg, kFileName>},
    {.name = "--svg-dir",
     .variable = "DIR",
     .excludes_previous = true,
     .help = "draw the picture of each FILE into DIR/<its name>.svg",
     .read = ReadName<&Options::svg_dir, kFolderName>},
    {.name = "--html",
     .variable = "OUT.html",
     .help = "a report page of every FILE: its picture, parameters with\n"
             "their standard errors and intervals, measures, warnings and\n"
             "rating table with its prediction intervals; self-contained,\n"
             "one A4 page a station",
     .read = ReadName<&Options::html, kFileName>},
    {.name = "--rating-out",
     .variable = "R.json",
     .help = "keep the power model as a rating file R.json: its\n"
             "parameters, their covariance, sigma, the stages and dates\n"
             "it holds for, the FILE's name and SHA-256; one FILE only",
     .read = ReadName<&Options::rating_out, kFileName>},
    {.name = "--rating",
     .variable = "R.json",
     .help = "with --apply and no FILE: the rating file to apply",
     .read = ReadName<&Options::rating, kFileName>},
    {.name = "--apply",
     .variable = "STAGES",
     .help = "write the discharge of the stage record STAGES (a table\n"
             "of dates and stages) as CSV: date, H, Q, its 95 %\n"
             "interval and a flag a row",
     .read = ReadName<&Options::apply, kFileName>},
    {.name = "--view",
     .variable = "V",
     .choices = kWordsOf<kViews>,
     .help = "the picture: hydrometric (the default: H up the page, Q\n"
             "across on a log axis), loglog (log Q against log (H - b))\n"
             "or linear",
     .read = ReadChoice<kViews, &Options::view>},
    {.name = "--residuals",
     .variable = "R",
     .choices = kWordsOf<kResiduals>,
     .help = "relative (the default, percent of Q fitted), log (ln of\n"
             "Q observed / Q fitted) or absolute (Q observed - Q fitted)",
     .read = ReadChoice<kResiduals, &Options::residuals>},
    {.name = "--table",
     .variable = "STEP",
     .help = "the rating table: Q and its 95 % prediction interval at\n"
             "every multiple of STEP over the observed stages, and at\n"
             "the smallest and largest observed stage",
     .read = ReadTable},
    {.name = "--table-range",
     .variable = "H1,H2",
     .help = "the table from H1 to H2 instead; rows outside the\n"
             "observed stages are marked as extrapolated",
     .read = ReadTableRange},
    {.name = "--range",
     .variable = "H1,H2",
     .help = "draw the curves and bands from H1 to H2, dashed and\n"
             "lighter beyond the observed stages; with --table the\n"
             "table too (not with --table-range)",
     .read = ReadRange},
    {.name = "--format",
     .variable = "F",
     .choices = kWordsOf<kFormats>,
     .help = "text (the default), csv or json",
     .read = ReadChoice<kFormats, &Options::format>},
    {.name = "--csv", .help = "read every FILE as a table", .read = ReadCsv},
    {.name = "--columns",
     .variable = "H,Q[,U]",
     .help = "the table's columns of H and Q, and of each gauging's\n"
             "uncertainty U, by header name (or a unique start of one)\n"
             "or number (default: those whose names mean H, Q and U, as\n"
             "stage, W, stan, Q, flow, u, uncertainty); every FILE is\n"
             "then a table",
     .read = ReadParsed<ParseColumns, &Options::columns>},
    {.name = "--uncertainty",
     .variable = "U",
     .choices = kWordsOf<kUncertaintyReadings>,
     .help = "how a table's column of each gauging's uncertainty reads:\n"
             "relative (the default, percent of Q) or absolute (in Q's\n"
             "unit), each the half-width of a 95 % interval",
     .read = ReadChoice<kUncertaintyReadings, &Options::uncertainty_absolute>},
    {.name = "--error",
     .variable = "E",
     .choices = kWordsOf<kErrorForms>,
     .help = "the power model's error in ln Q: constant (the default) or\n"
             "stage, sigma(H) = exp(eta0 + eta1*(H - mean H)) fitted by\n"
             "maximum likelihood beside it, a candidate of its own for\n"
             "--segments auto",
     .read = ReadChoice<kErrorForms, &Options::stage_error>},
    {.name = "--encoding",
     .variable = "E",
     .help = "the texts' encoding: utf-8, windows-1250, iso-8859-2,\n"
             "windows-1252 or latin-1 (default: UTF-8 if valid, else\n"
             "the code page whose letters read as one language)",
     .read = ReadEncoding},
    {.name = "--threads",
     .variable = "N",
     .help = "work on up to N threads (default: the processor's\n"
             "hardware threads; 1 starts none); the results are the\n"
             "same",
     .read = ReadThreads},
    {.name = "--exclude",
     .variable = "LINES",
     .help = "leave the gaugings on these lines of FILE out of the fit,\n"
             "still drawn (hollow) and counted: 12,40-45 (one FILE only)",
     .read = ReadExclude},
    {.name = "--period",
     .variable = "FROM,TO",
     .help = "fit only the gaugings dated from day FROM to day TO, both\n"
             "included (YYYY-MM-DD, either empty: open); those outside\n"
             "and the undated are left out, drawn hollow and counted;\n"
             "a FILE without a date column fails",
     .read = ReadParsed<ParseDatePeriod, &Options::period>},
    {.name = "--periods",
     .variable = "D1,...",
     .own_row_value = "auto",
     .own_row_help = "the days where the rating shifts found from the gaugings\n"
                     "in time order: 1 to 5 periods, each with its own a and m,\n"
                     "by BIC, the fewest within 6 of the least",
     .help = "a rating a period: period k from day D(k-1) to the day\n"
             "before Dk (the first and last open), each fitted and\n"
             "reported on its own; the picture and page show them all",
     .read = ReadParsed<ParsePeriodCuts, &Options::periods>},
    {.name = "--daily",
     .help = "with --apply: a row a calendar day, its steps, mean Q,\n"
             "its 95 % interval, volume and flags counted",
     .read = ReadDaily},
    {.name = "--hydrograph",
     .variable = "Q.svg",
     .help = "with --apply: draw Q over time into Q.svg, its 95 %\n"
             "interval, the stretches without Q shaded",
     .read = ReadName<&Options::hydrograph, kFileName>},
    {.name = "--help", .help = "print this text", .action = Parsed::Action::kHelp, .read = ReadNothing},
    {.name = "--version", .help = "print the version", .action = Parsed::Action::kVersion, .read = ReadNothing},
};

}  // namespace

// A view of the constant table in the order above, valid for the whole run; nothing is copied.
std::span<const OptionDefinition> OptionTable() { return kOptions; }

// Takes the bare name with its dashes and compares all of it, so --period and --periods stay
// apart, and a shortened "--seg" or a joined "--b=0.3" finds nothing. The result is null for an
// unknown name and otherwise points into the table, so the caller has nothing to free.
const OptionDefinition* FindOption(std::string_view name) {
  const auto* const found = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const OptionDefinition& each) { return each.name == name; });
  return found == std::end(kOptions) ? nullptr : found;
}

}  // namespace plot
