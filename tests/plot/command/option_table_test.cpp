/*
 * Holds the option table to the manual page and to its own readers. The page is scanned for option
 * names in its SYNOPSIS and OPTIONS sections, and each set must equal the names in the table, so
 * an option added to or dropped from one side alone fails. The other test feeds values to each
 * option's reader and looks names up.
 */
#include "plot/command/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace plot {
namespace {

std::set<std::string> TableNames() {
  std::set<std::string> names;
  for (const OptionDefinition& option : OptionTable()) names.emplace(option.name);
  return names;
}

// The option names in roff text: "\-\-svg\-dir" is --svg-dir.
std::set<std::string> OptionsIn(std::string_view roff) {
  std::set<std::string> names;
  for (std::size_t at = roff.find("\\-\\-"); at != std::string_view::npos; at = roff.find("\\-\\-", at)) {
    std::string name = "--";
    at += 4;
    while (at < roff.size()) {
      if (roff[at] >= 'a' && roff[at] <= 'z') {
        name += roff[at++];
      } else if (roff.substr(at, 2) == "\\-" && at + 2 < roff.size() && roff[at + 2] >= 'a' && roff[at + 2] <= 'z') {
        // An escaped hyphen joins the name only when a lower-case letter follows; after "svg", the
        // hyphen before "dir" is kept and reading goes on.
        name += '-';
        at += 2;
      } else {
        break;
      }
    }
    // Two hyphens with no lower-case letter after them name no option.
    if (name.size() > 2) names.insert(name);
  }
  return names;
}

TEST(OptionTableTest, TheManualPageNamesExactlyTheTablesOptions) {
  std::ifstream file(QHFIT_PLOT_MANUAL_PAGE);
  ASSERT_TRUE(file) << QHFIT_PLOT_MANUAL_PAGE;
  std::string synopsis;
  std::string tags;  // the line after each .TP of OPTIONS: the option the paragraph is about
  std::string section;
  bool tag_next = false;
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(".SH ")) {
      section = line.substr(4);
    } else if (section == "SYNOPSIS") {
      synopsis += line + "\n";
    } else if (section == "OPTIONS") {
      // The flag is used before it is set again, so the .TP line only arms it and the next line is
      // the one collected.
      if (tag_next) tags += line + "\n";
      tag_next = line == ".TP";
    }
  }
  EXPECT_EQ(OptionsIn(synopsis), TableNames()) << "the SYNOPSIS of " << QHFIT_PLOT_MANUAL_PAGE;
  EXPECT_EQ(OptionsIn(tags), TableNames()) << "the paragraphs of OPTIONS of " << QHFIT_PLOT_MANUAL_PAGE;
}

TEST(OptionTableTest, EveryOptionReadsItsOwnValue) {
  // A value that only --format takes: an option whose reader is missing or
  // falls through to another's leaves the format at text or names another option.
  for (const OptionDefinition& option : OptionTable()) {
    if (option.variable.empty()) continue;
    for (const std::string_view word : option.choices) {
      // A fresh reading for each word, so that no error or value carries over from the one before.
      OptionReading chosen;
      option.read(option, std::string(word), chosen);
      EXPECT_EQ(chosen.error, "") << option.name << " " << word;
    }
    OptionReading reading;
    option.read(option, "json", reading);
    if (!reading.error.empty()) {
      // The space after the name matters: without it an error about --table-range would pass as
      // one about --table.
      EXPECT_TRUE(reading.error.starts_with(std::string(option.name) + " ")) << reading.error;
    } else {
      EXPECT_EQ(reading.options.format == Format::kJson, option.name == "--format") << option.name;
    }
  }
  EXPECT_EQ(FindOption("--table-range")->name, "--table-range");
  // Names must match in full and in case; one letter short finds nothing.
  EXPECT_EQ(FindOption("--table-rang"), nullptr);
  EXPECT_EQ(FindOption("--Table"), nullptr);
}

}  // namespace
}  // namespace plot
