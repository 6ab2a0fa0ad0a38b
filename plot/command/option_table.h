// Every option of qhfit-plot, defined once: the parser reads values through
// the table, and the usage line and --help are written from it, so that an
// option cannot be parsed without being shown or shown without being parsed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "plot/command/arguments.h"

namespace plot {

// What the options read so far have given; the checks across options come
// after the last argument (ParseArguments).
struct OptionReading {
  Options options;
  bool model_named = false;
  bool b_named = false;
  std::string error;  // set by the first bad value: one line, no program name
};

struct OptionDefinition {
  std::string_view name{};      // "--table-range"
  std::string_view variable{};  // its value in --help, "H1,H2"; empty: the option takes no value
  // The words the value is one of, for the usage line ("text|csv|json") and
  // the reader's error; empty where the usage line shows `variable`.
  std::span<const std::string_view> choices{};
  // A value with a row of its own in --help ("--b auto") and its help; the
  // usage line shows it beside `variable`: "B|auto".
  std::string_view own_row_value{};
  std::string_view own_row_help{};
  bool excludes_previous = false;  // one pair of brackets with the option before: [--svg OUT.svg | --svg-dir DIR]
  std::string_view help{};         // its rows in --help, '\n' between them
  // kHelp or kVersion: the option stands for that, wherever it is before "--".
  Parsed::Action action = Parsed::Action::kRun;
  // Stores `value` (empty for an option without one) or sets reading.error.
  void (*read)(const OptionDefinition& option, const std::string& value, OptionReading& reading) = nullptr;
};

// In the order of the usage line and --help.
std::span<const OptionDefinition> OptionTable();

// The definition of the option spelt `name` exactly (no abbreviation); null
// for no option.
const OptionDefinition* FindOption(std::string_view name);

}  // namespace plot
