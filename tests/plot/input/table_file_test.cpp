/*
 * Feeds tables written as byte strings to ParseTable and LooksLikeTable, and column choices to
 * ParseColumns, and compares what comes back with literal expectations. Most tests are an array of
 * cases walked by one loop, so a new case is usually one more entry. A parse result goes through
 * ReadInto, which splits it into a Table or a Failure. Column choices for ParseTable go through
 * WithColumns, which calls ParseColumns first, so a fault there shows up in the table tests too.
 * Failure texts are compared word for word, so rewording a message in the parser means changing it
 * here as well.
 */
#include "plot/input/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/input/table_dates.h"
#include "support/bits.h"
#include "textio/numbers.h"

namespace plot {
namespace {

using test_support::Bits;

// The bits the dialogue's reader gives `text`.
// True with the table read into `table`; false with the failure in `problem`.
bool ReadInto(Expected<Table> result, Table& table, Failure& problem) {
  // On failure `table` keeps its old content, and on success `problem` does, so a caller that
  // reuses the two may look only at the one the return value points to.
  if (!result) {
    problem = std::move(result).failure();
    return false;
  }
  // The result came in by value, so moving the table out of it takes nothing from the caller. The
  // assignment replaces the whole table, and a reused one carries no rows over from an earlier
  // parse.
  table = std::move(*result);
  return true;
}

// Comparing bits instead of doubles makes a difference in the last place or in the sign of a zero
// fail. A text the reader refuses is reported with that text, but the test goes on.
std::uint64_t DialogueBits(const std::string& text) {
  double value = 0.0;
  EXPECT_TRUE(textio::TextToReal(text, &value)) << text;
  return Bits(value);
}

// A null `columns` leaves the settings at their defaults, as if the user had given no --columns. A
// text that ParseColumns refuses marks the test as failed, and the caller still gets default
// settings back.
TableSettings WithColumns(const char* columns) {
  TableSettings settings;
  if (columns != nullptr) {
    const Expected<Columns> parsed = ParseColumns(columns);
    // The part after << is evaluated only when the expectation fails, so failure() is not asked of
    // a successful result.
    EXPECT_TRUE(parsed) << parsed.failure().reason;
    // EXPECT_TRUE does not leave the function, so the value must be tested again before it is
    // dereferenced.
    if (parsed) settings.columns = *parsed;
  }
  return settings;
}

struct Read {
  const char* name;
  // Some literals are split in two after a \x escape because the next letter, an "a", is also a
  // hex digit and would be taken into the escape.
  const char* bytes;
  const char* columns;  // --columns, or nullptr
  // "line:H:Q" for each gauging, H and Q as the dialogue would be given them.
  std::vector<const char*> gaugings;
  std::vector<const char*> skipped;  // "line:reason"
  // In UTF-8 whatever the encoding of the bytes: the Windows-1250 byte \xB3 must arrive as the two
  // bytes of "ł". Empty when no title line stands above the header.
  const char* title;
  // Without its brackets, whether it stood beside the name, as in "H [m]", or in a row of units
  // below the header. Empty when the table gives none.
  const char* h_unit;
  const char* q_unit;
  // The separator that was found, which also decides how a comma in a number is read. Between
  // semicolons or tabs 4,46 is 4.46, while between commas a quoted "6,5" is refused because it
  // might be a thousands separator.
  char delimiter;
};

// A bad row costs that row and not the table, and it is named with its first fault only:
// "2*3,1.2.3" is reported for H although its Q is no number either. A header is looked for once,
// so in "two tables joined with cat" the second header is a row whose H is not a number, and the
// byte order mark before it is kept out of the message.
TEST(ParseTableTest, ReadsEveryRowAsWrittenAndNamesEveryRowLeftOut) {
  const Read cases[] = {
      {"comma, header of other names",
       "W,Q\n0.65,4.46\n0.68,5.35\n",
       nullptr,
       {"2:0.65:4.46", "3:0.68:5.35"},
       {},
       "",
       "",
       "",
       ','},
      {"semicolon, decimal commas",
       "H;Q\n0,65;4,46\n1;1,5E3\n",
       nullptr,
       {"2:0.65:4.46", "3:1:1.5E3"},
       {},
       "",
       "",
       "",
       ';'},
      {"tab, CR LF, units in brackets",
       "H [m]\tQ [m3/s]\r\n0.65\t4,46\r\n",
       nullptr,
       {"2:0.65:4.46"},
       {},
       "",
       "m",
       "m3/s",
       '\t'},
      {"quoted everything", "\"H\",\"Q\"\n\"18\",\" 2.5 \"\n", nullptr, {"2:18:2.5"}, {}, "", "", "", ','},
      {"byte order mark, title, date column, named by default",
       "\xEF\xBB\xBFStacja Bia\xC5\x82"
       "a;;\ndata;H [cm];Q (m3/s)\n2024-05-02;65;\"4,46\"\n2024-05-09;68;\n",
       nullptr,
       {"3:65:4.46"},
       {"4:row left out: no value for Q (field 3)"},
       "Stacja Biała",
       "cm",
       "m3/s",
       ';'},
      {"a Windows-1250 title",
       "Stacja Bia\xB3"
       "a, \x8Cl\xB9sk\nH,Q\n1,2\n",
       nullptr,
       {"3:1:2"},
       {},
       "Stacja Biała, Śląsk",
       "",
       "",
       ','},
      {"named columns", "nr,stan,przeplyw\n1,0.5,2\n", "STAN,przeplyw", {"2:0.5:2"}, {}, "", "", "", ','},
      {"numbered columns", "a,b,c\n1,2,3\n", "3,2", {"2:3:2"}, {}, "", "", "", ','},
      {"no header row", "0.65,4.46\n0.68,5.35", nullptr, {"1:0.65:4.46", "2:0.68:5.35"}, {}, "", "", "", ','},
      {"a row of units", "H;Q\nm;m3/s\n\n1;2\n", nullptr, {"4:1:2"}, {}, "", "m", "m3/s", ';'},
      {"byte order marks inside",
       "\xEF\xBB\xBFH;Q\n\xEF\xBB\xBFm;\xEF\xBB\xBFm3/s\n1;2\n",
       nullptr,
       {"3:1:2"},
       {},
       "",
       "m",
       "m3/s",
       ';'},
      {"lone CRs", "H,Q\r1,2\r3,4\r", nullptr, {"2:1:2", "3:3:4"}, {}, "", "", "", ','},
      {"a note over two lines with quotes in it",
       "H,Q,uwagi\n1,2,\"lod \"\"gruby\"\"\nprzy brzegu\"\n3,4,\n",
       nullptr,
       {"2:1:2", "4:3:4"},
       {},
       "",
       "",
       "",
       ','},
      {"bad rows among good ones",
       "H,Q\n1,2\nx,3\n4\n5,\"6,5\"\n7,1e999\n,,\n8,9\n2*3,1.2.3\n",
       nullptr,
       {"2:1:2", "8:8:9"},
       {"3:row left out: H is not a number: \"x\" (field 1)", "4:row left out: no Q: the row has 1 field, Q is field 2",
        "5:row left out: Q holds a comma: \"6,5\" (field 2); with commas between the fields, a decimal comma "
        "cannot be told from a thousands separator",
        "6:row left out: Q is not a finite number: \"1e999\" (field 2)",
        "9:row left out: H is not a number: \"2*3\" (field 1)"},
       "",
       "",
       "",
       ','},
      {"names in Polish, a row of units in brackets",
       "Stan;Przep\xC5\x82yw\n[cm];[m3/s]\n65;4,46\n",
       nullptr,
       {"3:65:4.46"},
       {},
       "",
       "cm",
       "m3/s",
       ';'},
      {"names in Icelandic in Windows-1252, the date column first",
       "Dagsetning\tVatnsh\xE6\xF0 (m)\tRennsli (m3/s)\n2019-02-01\t0,65\t4,46\n",
       nullptr,
       {"2:0.65:4.46"},
       {},
       "",
       "m",
       "m3/s",
       '\t'},
      {"an archive's quoted columns",
       "\"meas_nu\",\"station_number\",\"date\",\"W\",\"Q\"\n1,2001,\"2019-02-01\",0.65,4.46\n",
       nullptr,
       {"2:0.65:4.46"},
       {},
       "",
       "",
       "",
       ','},
      {"the start of a name with --columns",
       "Data;Stan wody [m];Przep\xC5\x82yw [m3/s]\n1.1.2000;1;2\n",
       "stan,PRZEPLYW",
       {"2:1:2"},
       {},
       "",
       "m",
       "m3/s",
       ';'},
      {"the first row bad",
       "H,Q\n0.6x,4.46\n0.7,5\n",
       nullptr,
       {"3:0.7:5"},
       {"2:row left out: H is not a number: \"0.6x\" (field 1)"},
       "",
       "",
       "",
       ','},
      {"a byte order mark after blank lines", "\n\n\xEF\xBB\xBFH,Q\n1,2\n", nullptr, {"4:1:2"}, {}, "", "", "", ','},
      {"two tables joined with cat",
       "\xEF\xBB\xBFH,Q\n1,2\n\xEF\xBB\xBFH,Q\n3,4\n",
       nullptr,
       {"2:1:2", "4:3:4"},
       {"3:row left out: H is not a number: \"H\" (field 1)"},
       "",
       "",
       "",
       ','},
      // Numbers in the first field that count nothing, a count of two rows,
      // or a count chosen with --columns: H as written.
      {"no header, a third field, no count",
       "1;0,65;4,46\n2;0,7;5,1\n4;0,8;6\n",
       nullptr,
       {"1:1:0.65", "2:2:0.7", "3:4:0.8"},
       {},
       "",
       "",
       "",
       ';'},
      {"no header, two rows", "1;0,65;4,46\n2;0,7;5,1\n", nullptr, {"1:1:0.65", "2:2:0.7"}, {}, "", "", "", ';'},
      {"a count read as H on request",
       "1;0,65;4,46\n2;0,7;5,1\n3;0,8;6\n",
       "1,2",
       {"1:1:0.65", "2:2:0.7", "3:3:0.8"},
       {},
       "",
       "",
       "",
       ';'},
      {"the first row lacks Q",
       "W,Q\n0.5,\n0.6,1\n",
       nullptr,
       {"3:0.6:1"},
       {"2:row left out: no value for Q (field 2)"},
       "",
       "",
       "",
       ','},
  };
  for (const Read& c : cases) {
    Table table;
    Failure problem;
    // An assertion, because the checks below read the table. It ends the whole test, so the cases
    // after a refused table are not run.
    ASSERT_TRUE(ReadInto(ParseTable(c.bytes, WithColumns(c.columns)), table, problem))
        << c.name << ": " << problem.line << ": " << problem.reason;
    const Gaugings& g = table.gaugings;
    // The loop below indexes the parsed vectors by the expected gaugings, so a wrong count must
    // stop the test before it reads past an end.
    ASSERT_EQ(g.h.size(), c.gaugings.size()) << c.name;
    ASSERT_EQ(table.lines.size(), c.gaugings.size()) << c.name;
    for (std::size_t i = 0; i < c.gaugings.size(); ++i) {
      const std::string expected = c.gaugings[i];
      // The text is cut at its two colons. In "2:0.65:4.46" they are at 1 and 6, which gives line
      // "2", H from position 2 with length 6 - 1 - 1 = 4, and Q from position 7 to the end.
      const std::size_t first = expected.find(':');
      const std::size_t second = expected.find(':', first + 1);
      EXPECT_EQ(table.lines[i], std::stoi(expected.substr(0, first))) << c.name << " " << i;
      EXPECT_EQ(Bits(g.h[i]), DialogueBits(expected.substr(first + 1, second - first - 1))) << c.name << " " << i;
      EXPECT_EQ(Bits(g.q[i]), DialogueBits(expected.substr(second + 1))) << c.name << " " << i;
    }
    std::vector<std::string> skipped;
    // Line and text are joined in the form the cases use, so that one comparison covers the number
    // of rows left out, their order and their wording.
    for (const ReadWarning& s : table.skipped) skipped.push_back(std::to_string(s.line) + ":" + s.text);
    // The expected texts are turned into strings first, since comparing const char* would compare
    // addresses.
    EXPECT_EQ(skipped, std::vector<std::string>(c.skipped.begin(), c.skipped.end())) << c.name;
    EXPECT_EQ(g.title, c.title) << c.name;
    EXPECT_EQ(g.h_unit, c.h_unit) << c.name;
    EXPECT_EQ(g.q_unit, c.q_unit) << c.name;
    EXPECT_EQ(table.delimiter, c.delimiter) << c.name;
  }
}

// The order of day and month in a/b/yyyy is settled for the column as a whole. One row with 13 in
// second place makes 03/01/2024 the first of March, and one with 13 in first place makes
// 01/03/2024 the same day. If no row settles it, the column is still of kind "date", but no date
// is read and a note says why. A day that does not exist, such as 2024-02-30, makes the column
// text.
TEST(ParseTableTest, TheDateColumnAndTheKindsOfColumns) {
  const struct {
    const char* bytes;
    std::vector<const char*> kinds;
    // Counted from 1, as the fields in the messages are.
    int date_field;  // 0: none
    // The earliest date, not the one in the first row: the first case has 2019 above 2018. Written
    // with a time, it makes both ends be compared with their times.
    const char* first;
    const char* last;
    const char* note;
  } cases[] = {
      {"date,W,Q,uwagi\n2019-02-01,1,2,a\n2018-12-31T23:59,3,4,\n",
       {"date", "number", "number", "text"},
       1,
       "2018-12-31 23:59",
       "2019-02-01 00:00",
       ""},
      {"Data;H;Q\n21.11.1986;1;2\n1.2.1990;3;4\n", {"date", "number", "number"}, 1, "1986-11-21", "1990-02-01", ""},
      {"H,Q,date\n1,2,02/13/2024\n3,4,03/01/2024\n", {"number", "number", "date"}, 3, "2024-02-13", "2024-03-01", ""},
      {"H,Q,date\n1,2,13/02/2024\n3,4,01/03/2024\n", {"number", "number", "date"}, 3, "2024-02-13", "2024-03-01", ""},
      {"H,Q,date\n1,2,01/02/2024\n3,4,03/04/2024\n",
       {"number", "number", "date"},
       3,
       "",
       "",
       "dates a/b/yyyy not read: either number may be the day in every row"},
      {"H,Q,date,x\n1,2,2024-02-30,\n", {"number", "number", "text", "empty"}, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    Table table;
    Failure problem;
    ASSERT_TRUE(ReadInto(ParseTable(c.bytes, {}), table, problem)) << c.bytes << ": " << problem.reason;
    std::vector<std::string> kinds;
    for (const TableColumn& column : table.columns) kinds.push_back(ColumnKindName(column.kind));
    EXPECT_EQ(kinds, std::vector<std::string>(c.kinds.begin(), c.kinds.end())) << c.bytes;
    // The parser's column index counts from 0 and may be absent, so one is added to leave 0 free
    // for "none".
    EXPECT_EQ(table.date_column ? static_cast<int>(*table.date_column) + 1 : 0, c.date_field) << c.bytes;
    std::vector<std::int64_t> dates;
    for (const std::int64_t date : table.dates) {
      // Rows without a date hold a marker value, which would otherwise take part in the search for
      // the earliest and latest date.
      if (date != kNoDate) dates.push_back(date);
    }
    // With no dates both iterators are the end of the vector. The expectations below therefore
    // test for an empty vector before they dereference either of them.
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    // A date alone, as in "1986-11-21", has 10 characters; "2018-12-31 23:59" has 16.
    const bool with_time = std::string(c.first).size() > 10;
    EXPECT_EQ(dates.empty() ? "" : DateText(*first, with_time), c.first) << c.bytes;
    EXPECT_EQ(dates.empty() ? "" : DateText(*last, with_time), c.last) << c.bytes;
    EXPECT_EQ(table.dates_note, c.note) << c.bytes;
  }
}

// The bytes \xA6 and \xB1 are Ś and ą in ISO 8859-2 but a broken bar and a plus-minus sign in
// Windows-1250, so the title comes out right only if the encoding in the settings is the one
// applied.
TEST(ParseTableTest, EncodingGivenByTheUser) {
  TableSettings settings;
  settings.encoding = Encoding::kIso8859_2;
  Table table;
  Failure problem;
  ASSERT_TRUE(ReadInto(ParseTable("\xA6wider \xB1\nH,Q\n1,2\n", settings), table, problem)) << problem.reason;
  EXPECT_EQ(table.gaugings.title, "Świder ą");
}

// Each message must let the user act on it: it quotes the header or first row, with tabs shown as
// <TAB>, and where a choice of columns would help it names --columns. The start of a name has to
// fit one column only: "stan" is refused here because both "Stan wody" and "Stan lodu" begin with
// it. A first field of 1, 2, 3 is taken for a running number, while the test above reads 1, 2, 4
// and a mere two rows as H.
TEST(ParseTableTest, FailsWhenNoGaugingCanBeRead) {
  const struct {
    const char* bytes;
    const char* columns;
    // 0 when no single line is to blame, as for an empty input or when every row was left out.
    int line;
    const char* reason;
  } cases[] = {
      {"H,Q\n1,\"2\n3,4\n", nullptr, 2, "a quote opened on this line is never closed"},
      {"H,Q\n1,2\n", "stan,Q", 1,
       "no column of the header \"H,Q\" is named \"stan\"; --columns takes a header name, the start of one or a "
       "field number"},
      {"H;Q\n1;2\n", "2,przeplyw", 1,
       "no column of the header \"H;Q\" is named \"przeplyw\"; --columns takes a header name, the start of one or "
       "a field number"},
      {"Data;Stan wody;Stan lodu;Q\n1;2;3;4\n", "stan,Q", 1,
       "more than one column of the header \"Data;Stan wody;Stan lodu;Q\" starts with \"stan\"; --columns takes "
       "more of the name, the whole name or the field number"},
      // Names that say nothing of H and Q: the header shown, --columns named.
      {"nr,station_number,value\n1,2,3\n", nullptr, 1,
       "the header \"nr,station_number,value\" names no column H and Q (names such as h/w, stan/stan wody, "
       "vattenstand/niva, vannstand/vannhoyde, vandstand, vatnshaed/vatnsstada, wasserstand/pegel, hauteur/hauteur "
       "d eau for H; q/discharge, przeplyw/natezenie przeplywu, vattenforing/flode, vannforing, "
       "vandforing/afstromning, rennsli, abfluss/durchfluss, debit for Q); --columns H,Q chooses the columns by "
       "header name or number"},
      {"2019-02-01\t0,65\t4,46\n", nullptr, 1,
       "no header row names H and Q, and the first row \"2019-02-01<TAB>0,65<TAB>4,46\" does not hold two numbers "
       "in its first two fields (names such as h/w, stan/stan wody, "
       "vattenstand/niva, vannstand/vannhoyde, vandstand, vatnshaed/vatnsstada, wasserstand/pegel, hauteur/hauteur "
       "d eau for H; q/discharge, przeplyw/natezenie przeplywu, vattenforing/flode, vannforing, "
       "vandforing/afstromning, rennsli, abfluss/durchfluss, debit for Q); --columns H,Q chooses the columns by "
       "header name or number"},
      // A running number before H and Q, from 1 or 0, a left-out row counted.
      {"1;0,65;4,46\n2;0,7;5,1\n3;0,8;6\n", nullptr, 1,
       "without a header H and Q are the first two fields, but the first counts the rows (1, 2, 3, ...) and a "
       "third follows: a running number is no stage; --columns 2,3 takes H and Q after it"},
      {"0,0.65,4.46,x\n1,,5.1,x\n2,0.8,6,x\n", nullptr, 1,
       "without a header H and Q are the first two fields, but the first counts the rows (0, 1, 2, ...) and a "
       "third follows: a running number is no stage; --columns 2,3 takes H and Q after it"},
      {"H,Q\nm,m3/s\n", nullptr, 1, "no row of numbers below the header row"},
      {"uwagi\nbrak\n", nullptr, 0, "no line holds fields separated by tabs, semicolons or commas"},
      {"H,Q\n1,\n,2\n", nullptr, 0,
       "no gaugings: every row after the header was left out (H field 1 \"H\", Q field 2 \"Q\"; line 2: row left "
       "out: no value for Q (field 2)); --columns H,Q chooses the columns by header name or number"},
      {"", nullptr, 0, "no line holds fields separated by tabs, semicolons or commas"},
  };
  for (const auto& c : cases) {
    Table table;
    Failure problem;
    // The checks below need only `problem`, so a table that is wrongly accepted does not stop the
    // remaining cases.
    EXPECT_FALSE(ReadInto(ParseTable(c.bytes, WithColumns(c.columns)), table, problem)) << c.bytes;
    EXPECT_EQ(problem.line, c.line) << c.bytes;
    EXPECT_EQ(problem.reason, c.reason) << c.bytes;
  }
}

TEST(LooksLikeTableTest, OnlyAFileWhoseRowsStartAboveLineSevenIsATable) {
  const std::string observation_header = "Warta\nrok 2024\n\n\n\nH [m], Q [m3/s]\n";
  const struct {
    // A string and not a const char*, because two cases are joined from the header and their rows.
    std::string bytes;
    bool table;
  } cases[] = {
      {observation_header + "0.65 4.46\n0.68 5.35\n", false},
      {observation_header + "0.65,4.46\n0.68,5.35\n", false},
      {"a\nb\nc\nd\ne\nH,Q\n1,2\n3,4\n", false},
      {"W,Q\n0.65,4.46\n0.68,5.35\n", true},
      {"\xEF\xBB\xBFW;Q\n0,65;4,46\n", true},
      {"Stacja\nH;Q\nm;m3/s\n0,65;4,46\n0,7;5\n", true},
      {"0.65\t4.46\n0.68\t5.35\n", true},
      // The line above the first row must name the columns or match it.
      {"a,b,c\n1,2\n3,4\n", false},
      {"Stacja\n1,2\n3,4\n", false},
      // The second row must be cut like the first and hold a number.
      {"H,Q\n1,2\nx,y\n", false},
      {"H,Q\n1,2\n3\n", false},
      {"H,Q\n1,2\n3,\n", true},
      // Below a header that names H and Q the first row may be bad.
      {"H,Q\n1,\n3,4\n", true},
      {"W;Q\n0,6x;4,46\n0,7;5\n", true},
      {"Stan wody [m],Przep\xC5\x82yw [m3/s]\n0.5\n0.6,1\n", true},
      // H and Q not the first two fields: an observation file would read others.
      {"a\nb\nc\nd\ne\nNr,H,Q\n1,0.65,4.46\n2,0.68,5.35\n", true},
      {"a\nb\nc\nd\ne\nNr,H,Q\n0.65 4.46\n0.68 5.35\n", false},
      {"a\nb\nc\nH,Q\n0.6,3.9\n0.65 4.46\n0.68 5.35\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeTable(c.bytes, {}), c.table) << c.bytes;
}

// Without --columns a U column is recognised by a known name and not by its first letter: "uwagi"
// and "unknown" are passed over. With --columns the start of a name is enough, so "er" finds
// "err".
TEST(ParseTableTest, TheUncertaintyColumnByItsNameOrByColumns) {
  // The header's U names in the languages of H and Q, a unit or a % after them.
  const struct {
    const char* header;
    // Counted from 0, unlike the field numbers of --columns; nullopt when the header has no U.
    std::optional<std::size_t> u_column;
  } names[] = {
      {"H;Q;u", 2},
      {"H;Q;U [%]", 2},
      {"H;Q;unc %", 2},
      {"H;Q;Uncertainty (m3/s)", 2},
      {"stan;przepływ;Niepewność [%]", 2},
      {"vattenstånd;vattenföring;osäkerhet", 2},
      {"vannstand;vannføring;usikkerhet", 2},
      {"Wasserstand;Abfluss;Unsicherheit", 2},
      {"hauteur;débit;incertitude", 2},
      {"u;H;Q", 0},
      {"H;Q;uwagi", std::nullopt},
      {"H;Q;unknown", std::nullopt},
  };
  for (const auto& c : names) {
    Table table;
    Failure problem;
    // The 5 goes where the header has its U, first for index 0 and third otherwise. An empty
    // optional compares unequal to 0, so headers without a U get it third too, where it must be
    // ignored.
    ASSERT_TRUE(ReadInto(ParseTable(std::string(c.header) + "\n" + (c.u_column == 0u ? "5;0,65;4,46\n" : "0,65;4,46;5\n"),
                                    {}),
                         table, problem))
        << c.header << ": " << problem.reason;
    EXPECT_EQ(table.u_column, c.u_column) << c.header;
    // Without a U column the vector stays empty and is not filled with zeros.
    EXPECT_EQ(table.gaugings.u, c.u_column ? std::vector<double>{5.0} : std::vector<double>{}) << c.header;
  }
  // Without a good U a row is left out and named; with --columns H,Q none is read.
  const std::string bytes = "H,Q,u\n0.6,3.9,5\n0.7,4.5,\n0.8,5.1,x\n0.9,5.9,0\n1.0,6.6,-2\n1.1,7.4,7.5\n";
  Table table;
  Failure problem;
  ASSERT_TRUE(ReadInto(ParseTable(bytes, {}), table, problem)) << problem.reason;
  EXPECT_EQ(table.gaugings.u, (std::vector<double>{5.0, 7.5}));
  std::vector<std::string> skipped;
  for (const ReadWarning& w : table.skipped) skipped.push_back(std::to_string(w.line) + ": " + w.text);
  EXPECT_EQ(skipped, (std::vector<std::string>{"3: row left out: no value for U (field 3)",
                                               "4: row left out: U is not a number: \"x\" (field 3)",
                                               "5: row left out: U is not above 0: \"0\" (field 3)",
                                               "6: row left out: U is not above 0: \"-2\" (field 3)"}));
  // The same bytes with H and Q chosen: the third column is no longer read as U, so its bad values
  // cost no rows and all six remain.
  ASSERT_TRUE(ReadInto(ParseTable(bytes, WithColumns("H,Q")), table, problem)) << problem.reason;
  EXPECT_FALSE(table.u_column);
  EXPECT_EQ(table.gaugings.h.size(), 6u);
  // Field number 3 is index 2, and the name "err" does not matter when the number is given.
  ASSERT_TRUE(ReadInto(ParseTable("H,Q,err\n0.6,3.9,5\n", WithColumns("H,Q,3")), table, problem)) << problem.reason;
  EXPECT_EQ(table.u_column, 2u);
  ASSERT_TRUE(ReadInto(ParseTable("H,Q,err\n0.6,3.9,5\n", WithColumns("H,Q,er")), table, problem)) << problem.reason;
  EXPECT_EQ(table.u_column, 2u);
  ASSERT_FALSE(ReadInto(ParseTable("H,Q,err\n0.6,3.9,5\n", WithColumns("H,Q,sd")), table, problem));
  EXPECT_EQ(problem.line, 1);
  // Unlike the message for H or Q, this one does not quote the header and says which quantity was
  // looked for.
  EXPECT_EQ(problem.reason,
            "no column of the header is named \"sd\" for U; --columns takes a header name, the start of one or a "
            "field number");
}

// ParseColumns sees the text alone and no header, so whether a named column exists is settled
// later by ParseTable.
TEST(ParseColumnsTest, NamesAndNumbers) {
  const struct {
    const char* text;
    // 0 when the column was given by name; the name is then set, and it is empty when a number was
    // given. " 03" shows that blanks around an entry and leading zeros are dropped.
    int h_number;
    const char* h_name;
    int q_number;
    const char* q_name;
  } good[] = {
      {"H,Q", 0, "H", 0, "Q"},
      {"2,3", 2, "", 3, ""},
      {"stan [cm], 03", 0, "stan [cm]", 3, ""},
  };
  for (const auto& c : good) {
    const Expected<Columns> parsed = ParseColumns(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.failure().reason;
    const Columns& columns = *parsed;
    EXPECT_EQ(columns.h.number, c.h_number) << c.text;
    EXPECT_EQ(columns.h.name, c.h_name) << c.text;
    EXPECT_EQ(columns.q.number, c.q_number) << c.text;
    EXPECT_EQ(columns.q.name, c.q_name) << c.text;
    // Two entries leave U unset, so that ParseTable can tell "no U wanted" from a chosen column.
    EXPECT_FALSE(columns.u) << c.text;
  }
  const Expected<Columns> three = ParseColumns("H,Q, 4");
  ASSERT_TRUE(three) << three.failure().reason;
  ASSERT_TRUE(three->u);
  EXPECT_EQ(three->u->number, 4);
  // Duplicates are found by meaning, not spelling: "1,01" is one number twice and "h,H" one name
  // in two cases. A wrong count or a duplicate quotes the whole text, a number out of range just
  // the entry.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"H", "--columns needs two columns, H then Q, or three, H, Q and U, as header names or field numbers (H,Q or 1,2,4), not \"H\""},
      {"H,Q,R,S", "--columns needs two columns, H then Q, or three, H, Q and U, as header names or field numbers (H,Q or 1,2,4), not \"H,Q,R,S\""},
      {"1,2,1", "--columns names the same column twice: \"1,2,1\""},
      {"H,Q,q", "--columns names the same column twice: \"H,Q,q\""},
      {",Q", "--columns needs two columns, H then Q, or three, H, Q and U, as header names or field numbers (H,Q or 1,2,4), not \",Q\""},
      {"0,1", "--columns takes field numbers from 1 to 100000, not \"0\""},
      {"1,9999999", "--columns takes field numbers from 1 to 100000, not \"9999999\""},
      {"1,01", "--columns names the same column twice: \"1,01\""},
      {"h,H", "--columns names the same column twice: \"h,H\""},
  };
  for (const auto& c : bad) {
    const Expected<Columns> parsed = ParseColumns(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.failure().reason, c.error) << c.text;
  }
}

}  // namespace
}  // namespace plot
