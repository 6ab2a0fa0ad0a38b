#include "plot/command/arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "plot/base/parallel_for.h"
#include "support/bits.h"
#include "textio/numbers.h"

namespace plot {
namespace {

using test_support::Bits;
using Arguments = std::vector<std::string>;

constexpr const char* kApplyAlone = "--rating and --apply take no other option but --threads, --daily and --hydrograph";

TEST(ParseArgumentsTest, RejectsEveryMalformedCommandLine) {
  const struct {
    Arguments arguments;
    const char* error;
  } cases[] = {
      {{"d.txt", "--b", "0.3", "--colour"}, "unknown option \"--colour\""},
      {{"d.txt", "-b", "0.3"}, "unknown option \"-b\""},
      {{"d.txt", "--b"}, "--b needs a value"},
      {{"d.txt", "--model", "quadratic", "--svg"}, "--svg needs a value"},
      {{"d.txt", "--model", "quadratic", "--svg="}, "--svg needs a file name"},
      {{"d.txt", "--b", "abc"}, "--b needs a number, not \"abc\""},
      {{"d.txt", "--b", "0,5"}, "--b needs a number, not \"0,5\""},
      {{"d.txt", "--b", "1.2.3"}, "--b needs a number, not \"1.2.3\""},
      {{"d.txt", "--b", "nan"}, "--b needs a number, not \"nan\""},
      {{"d.txt", "--b", "."}, "--b needs a number, not \".\""},
      {{"d.txt", "--b", "1e"}, "--b needs a number, not \"1e\""},
      {{"d.txt", "--b=", "--model", "power"}, "--b needs a number, not \"\""},
      {{"d.txt", "--b", "-1e400"}, "--b needs a finite number, not \"-1e400\""},
      {{"d.txt", "--b=1e309"}, "--b needs a finite number, not \"1e309\""},
      {{"d.txt", "--b", "0", "--table", "0"}, "--table needs a STEP above 0, not \"0\""},
      {{"d.txt", "--b", "0", "--table", "-0.1"}, "--table needs a STEP above 0, not \"-0.1\""},
      {{"d.txt", "--b", "0", "--table", "1e400"}, "--table needs a STEP above 0, not \"1e400\""},
      {{"d.txt", "--model", "linear"}, "--model is power, quadratic or both, not \"linear\""},
      {{"d.txt", "--b", "0", "--format", "JSON"}, "--format is text, csv or json, not \"JSON\""},
      {{"d.txt", "--b", "0", "--view", "log"}, "--view is hydrometric, loglog or linear, not \"log\""},
      {{"d.txt", "--b", "0", "--residuals", "percent"}, "--residuals is relative, log or absolute, not \"percent\""},
      {{"d.txt", "--b", "0", "--html="}, "--html needs a file name"},
      {{"d.txt", "--b", "0", "--svg", "r", "--html", "r"}, "--svg and --html name the same file \"r\""},
      {{"d.txt", "--b", "AUTO"}, "--b needs a number, not \"AUTO\""},
      {{"d.txt", "--segments", "4"}, "--segments is 1, 2, 3 or auto, not \"4\""},
      {{"d.txt", "--segments", "0"}, "--segments is 1, 2, 3 or auto, not \"0\""},
      {{"d.txt", "--segments", "02"}, "--segments is 1, 2, 3 or auto, not \"02\""},
      {{"d.txt", "--segments=", "--b", "0"}, "--segments is 1, 2, 3 or auto, not \"\""},
      {{"d.txt", "--model", "quadratic", "--segments", "2"},
       "--segments divides the power model, which --model quadratic leaves out; use --model power or both"},
      {{"d.txt", "--segments", "auto", "--model", "quadratic"},
       "--segments divides the power model, which --model quadratic leaves out; use --model power or both"},
      // An option --apply would leave unused is no part of its run.
      {{"--rating", "r.json", "--apply", "s.csv", "--segments", "2"}, kApplyAlone},
      {{"--rating", "r.json", "--apply", "s.csv", "--segments", "auto"}, kApplyAlone},
      {{"--rating", "r.json", "--apply", "s.csv", "--uncertainty", "absolute"}, kApplyAlone},
      {{"--rating", "r.json", "--apply", "s.csv", "--exclude", "3"}, kApplyAlone},
      {{"--rating", "r.json", "--apply", "s.csv", "--error", "stage"}, kApplyAlone},
      {{"d.txt", "--segments", "3", "--error", "stage", "--rating-out", "r.json"},
       "--rating-out keeps one model: --segments N or --error stage, not both (--segments auto chooses between them)"},
      {{"d.txt", "--b", "auto", "--table-range", "0,1"}, "--table-range needs --table STEP"},
      {{"d.txt", "--b", "auto", "--table", "1", "--table-range", "2,1"},
       "--table-range needs H1 not above H2, not \"2,1\""},
      {{"d.txt", "--b", "auto", "--table", "1", "--table-range", "0.5"},
       "--table-range needs two numbers H1,H2, not \"0.5\""},
      {{"d.txt", "--b", "auto", "--table", "1", "--table-range", "0,1,2"},
       "--table-range needs two numbers H1,H2, not \"0,1,2\""},
      {{"d.txt", "--b", "auto", "--table", "1", "--table-range", "0,1e400"},
       "--table-range needs two numbers H1,H2, not \"0,1e400\""},
      {{"d.txt", "--table", "1", "--table-range", "0,1", "--range", "0,2"},
       "--range sets the table's stages too; leave out --table-range"},
      {{"d.txt", "--range", "2,1"}, "--range needs H1 not above H2, not \"2,1\""},
      {{"d.txt", "--range", "0"}, "--range needs two numbers H1,H2, not \"0\""},
      {{"--b", "0"}, "no FILE given"},
      {{"a.txt", "", "--b", "0"}, "FILE is empty"},
      {{"a.txt", "b.txt", "--b", "0", "--svg", "a.svg"},
       "--svg draws the picture of one FILE; for 2 use --svg-dir DIR"},
      {{"a.txt", "--b", "0", "--svg", "a.svg", "--svg-dir", "p"}, "--svg and --svg-dir: one or the other"},
      {{"a.txt", "--b", "0", "--svg-dir="}, "--svg-dir needs a folder name"},
      {{"x/a.txt", "b.txt", "y/A.csv", "--b", "0", "--svg-dir", "p"},
       "\"x/a.txt\" and \"y/A.csv\" would draw \"p/a.svg\" and \"p/A.svg\", one name in other case, in --svg-dir"},
      {{"x/a.txt", "y/a.csv", "--b", "0", "--svg-dir", "p"},
       "\"x/a.txt\" and \"y/a.csv\" would both draw \"p/a.svg\" in --svg-dir"},
      {{"a.txt", "--b", "0", "--csv=yes"}, "--csv takes no value, not \"yes\""},
      {{"a.txt", "--b", "0", "--columns", "H"},
       "--columns needs two columns, H then Q, or three, H, Q and U, as header names or field numbers (H,Q or 1,2,4), not \"H\""},
      {{"a.txt", "--b", "0", "--encoding", "latin9"},
       "--encoding is utf-8, windows-1250, iso-8859-2, windows-1252 or latin-1, not \"latin9\""},
      {{"a.txt", "--b", "0", "--threads", "0"}, "--threads needs a whole number from 1 to 1024, not \"0\""},
      {{"a.txt", "--b", "0", "--threads=-2"}, "--threads needs a whole number from 1 to 1024, not \"-2\""},
      {{"a.txt", "--b", "0", "--threads", "two"}, "--threads needs a whole number from 1 to 1024, not \"two\""},
      {{"a.txt", "--b", "0", "--threads", "1.5"}, "--threads needs a whole number from 1 to 1024, not \"1.5\""},
      {{"a.txt", "--b", "0", "--threads", "1025"}, "--threads needs a whole number from 1 to 1024, not \"1025\""},
      {{"a.txt", "--b", "0", "--threads", "99999999999999999999"},
       "--threads needs a whole number from 1 to 1024, not \"99999999999999999999\""},
      {{"a.txt", "--b", "0", "--threads="}, "--threads needs a whole number from 1 to 1024, not \"\""},
      {{"a.txt", "--b", "0", "--threads"}, "--threads needs a value"},
      // Only the table's names, spelt in full and in lower case.
      {{"d.txt", "--tabl", "1"}, "unknown option \"--tabl\""},
      {{"d.txt", "--Model", "power"}, "unknown option \"--Model\""},
      {{"d.txt", "---model", "power"}, "unknown option \"---model\""},
      {{"d.txt", "--=power"}, "unknown option \"--\""},
      {{"d.txt", "--help=yes"}, "--help takes no value, not \"yes\""},
      {{"d.txt", "--version="}, "--version takes no value, not \"\""},
  };
  for (const auto& c : cases) {
    const Parsed parsed = ParseArguments(c.arguments);
    EXPECT_EQ(parsed.action, Parsed::Action::kUsageError) << c.error;
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ParseArgumentsTest, SegmentsAreANumberOrAutoTheLastGivenWinning) {
  const struct {
    Arguments arguments;
    int segments;
    bool automatic;
  } cases[] = {
      {{"d.txt"}, 1, false},
      {{"d.txt", "--segments", "3"}, 3, false},
      {{"d.txt", "--segments=auto", "--model", "both"}, 1, true},
      {{"d.txt", "--segments", "auto", "--segments", "2"}, 2, false},
      {{"d.txt", "--segments", "2", "--segments", "auto"}, 1, true},
      {{"d.txt", "--model", "quadratic", "--segments", "1"}, 1, false},
  };
  for (const auto& c : cases) {
    const Parsed parsed = ParseArguments(c.arguments);
    ASSERT_EQ(parsed.action, Parsed::Action::kRun) << parsed.error;
    EXPECT_EQ(parsed.options.segments, c.segments);
    EXPECT_EQ(parsed.options.segments_auto, c.automatic);
  }
}

TEST(ParseArgumentsTest, TakesOptionsInAnyOrderAndBothForms) {
  const Parsed parsed =
      ParseArguments({"--format=csv", "--table", "0.05", "dane.txt", "--b=-1.5E-1", "--svg", "out.svg", "--model",
                      "power", "--view=loglog", "--residuals", "absolute", "--html", "r.html"});
  ASSERT_EQ(parsed.action, Parsed::Action::kRun) << parsed.error;
  const Options& o = parsed.options;
  EXPECT_EQ(o.files, std::vector<std::string>{"dane.txt"});
  EXPECT_EQ(o.format, Format::kCsv);
  EXPECT_TRUE(o.power);
  EXPECT_FALSE(o.quadratic);
  EXPECT_EQ(o.svg, "out.svg");
  EXPECT_EQ(o.b, -0.15);
  EXPECT_EQ(o.table_step, 0.05);
  EXPECT_EQ(o.view, View::kLogLog);
  EXPECT_EQ(o.residuals, Residuals::kAbsolute);
  EXPECT_EQ(o.html, "r.html");

  const Parsed defaults = ParseArguments({"--b", "0.3", "--", "-dane.txt"});
  ASSERT_EQ(defaults.action, Parsed::Action::kRun) << defaults.error;
  EXPECT_EQ(defaults.options.files, std::vector<std::string>{"-dane.txt"});
  EXPECT_TRUE(defaults.options.power && defaults.options.quadratic);
  EXPECT_EQ(defaults.options.format, Format::kText);
  EXPECT_FALSE(defaults.options.svg || defaults.options.svg_dir || defaults.options.table_step);
  EXPECT_FALSE(defaults.options.csv || defaults.options.columns);
  EXPECT_EQ(defaults.options.encoding, Encoding::kDetect);
  EXPECT_EQ(defaults.options.threads, DefaultThreads());
  EXPECT_EQ(ParseArguments({"d.txt", "--b", "0", "--threads", "1"}).options.threads, 1u);
  EXPECT_EQ(ParseArguments({"d.txt", "--b", "0", "--threads=1024"}).options.threads, 1024u);

  const Parsed tables = ParseArguments({"a.csv", "--csv", "--columns=stan,3", "b.csv", "--encoding", "CP1250",
                                        "--model", "quadratic", "--svg-dir", "p", "c/a.txt.csv"});
  ASSERT_EQ(tables.action, Parsed::Action::kRun) << tables.error;
  EXPECT_EQ(tables.options.files, (std::vector<std::string>{"a.csv", "b.csv", "c/a.txt.csv"}));
  EXPECT_TRUE(tables.options.csv);
  ASSERT_TRUE(tables.options.columns);
  EXPECT_EQ(tables.options.columns->h.name, "stan");
  EXPECT_EQ(tables.options.columns->q.number, 3);
  EXPECT_EQ(tables.options.encoding, Encoding::kWindows1250);
  EXPECT_EQ(tables.options.svg_dir, "p");
  EXPECT_FALSE(defaults.options.table_from);
  EXPECT_FALSE(defaults.options.b_auto);
  EXPECT_FALSE(defaults.options.html);
  EXPECT_EQ(defaults.options.view, View::kHydrometric);
  EXPECT_EQ(defaults.options.residuals, Residuals::kRelative);

  // --b auto, and the last --b wins.
  const Parsed automatic =
      ParseArguments({"d.txt", "--b", "0.3", "--b=auto", "--table", "0.5", "--table-range=-0.5,4"});
  ASSERT_EQ(automatic.action, Parsed::Action::kRun) << automatic.error;
  EXPECT_TRUE(automatic.options.b_auto);
  EXPECT_FALSE(automatic.options.b);
  EXPECT_EQ(automatic.options.table_from, -0.5);
  EXPECT_EQ(automatic.options.table_to, 4.0);
  const Parsed given = ParseArguments({"d.txt", "--b", "auto", "--b", "0.3"});
  EXPECT_FALSE(given.options.b_auto);
  EXPECT_EQ(given.options.b, 0.3);

  EXPECT_EQ(ParseArguments({"d.txt", "--bogus", "--help"}).action, Parsed::Action::kHelp);
  EXPECT_EQ(ParseArguments({"--version"}).action, Parsed::Action::kVersion);
  const Parsed after_end = ParseArguments({"--model", "quadratic", "--", "--help"});
  ASSERT_EQ(after_end.action, Parsed::Action::kRun) << after_end.error;
  EXPECT_EQ(after_end.options.files, std::vector<std::string>{"--help"});
}

TEST(ParseArgumentsTest, HelpSetsEveryOptionsTextInOneColumn) {
  const std::string help = UsageText();
  EXPECT_TRUE(help.starts_with(UsageLine() + "\n\n")) << help;
  for (const char* rows : {
           "\n  --model M            power (Q = a*(H-b)^m, the default), quadratic\n"
           "                       (Q = a0 + a1*H + a2*H^2) or both; with --b and no --model\n",
           "\n  --b B                the offset b of the power model, below the smallest stage\n"
           "  --b auto             b estimated by least squares in log space, with its 95 %\n"
           "                       profile-likelihood interval (the default)\n"
           "  --segments N         the power law in N segments (1, 2 or 3, default 1), one\n"
           "                       b, the exponent changing at N - 1 estimated breakpoints\n"
           "                       where Q stays continuous\n"
           "  --segments auto      the power law in 1, 2 or 3 segments or the quadratic,\n"
           "                       whichever BIC prefers, the simpler unless another is\n"
           "                       lower by more than 2; every candidate's BIC is printed\n"
           "  --svg OUT.svg        draw",
           "\n  --table-range H1,H2  the table from H1 to H2 instead; rows outside the\n"
           "                       observed stages are marked as extrapolated\n"
           "  --range H1,H2        draw the curves and bands from H1 to H2, dashed and\n"
           "                       lighter beyond the observed stages; with --table the\n"
           "                       table too (not with --table-range)\n"
           "  --format F           text (the default), csv or json\n"
           "  --csv                read every FILE as a table\n",
           "\n  --help               print this text\n"
           "  --version            print the version\n\nWarnings",
       }) {
    EXPECT_NE(help.find(rows), std::string::npos) << rows;
  }
}

TEST(ParseArgumentsTest, WithoutModelOrBThePowerModelWithBEstimated) {
  // A --b without --model keeps both models, the default of the versions
  // that needed a b.
  const struct {
    Arguments arguments;
    bool power, quadratic, b_auto;
  } cases[] = {
      {{"d.txt"}, true, false, true},
      {{"d.txt", "--model", "power"}, true, false, true},
      {{"d.txt", "--model", "both"}, true, true, true},
      {{"d.txt", "--model", "quadratic"}, false, true, false},
      {{"d.txt", "--b", "auto"}, true, true, true},
      {{"d.txt", "--b", "0.3"}, true, true, false},
      {{"d.txt", "--b", "0.3", "--model", "power"}, true, false, false},
  };
  for (const auto& c : cases) {
    const Parsed parsed = ParseArguments(c.arguments);
    ASSERT_EQ(parsed.action, Parsed::Action::kRun) << parsed.error;
    EXPECT_EQ(parsed.options.power, c.power) << c.arguments.size();
    EXPECT_EQ(parsed.options.quadratic, c.quadratic) << c.arguments.size();
    EXPECT_EQ(parsed.options.b_auto, c.b_auto) << c.arguments.size();
  }
}

TEST(ParseArgumentsTest, BHasTheBitsTheDialogueReadsFromTheSameText) {
  for (const char* text : {"0.3", "-1.25", "0.1D1", "1.5+3", "123456789012345678901"}) {
    double dialogue = 0.0;
    ASSERT_TRUE(textio::TextToReal(text, &dialogue));
    const Parsed parsed = ParseArguments({"d.txt", "--b", text});
    ASSERT_EQ(parsed.action, Parsed::Action::kRun) << text << ": " << parsed.error;
    EXPECT_EQ(Bits(*parsed.options.b), Bits(dialogue)) << text;
  }
}

}  // namespace
}  // namespace plot
