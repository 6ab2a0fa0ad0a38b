// qhfit-plot in process over arbitrary arguments and an arbitrary
// observation file: it never crashes or hangs; its loader agrees with the
// dialogue's on every file both accept (the same count, the same bits) and
// accepts none that the dialogue refuses; every run ends with status 0 and
// nothing on standard error but warnings, or 1 and a report for each FILE
// that failed (with the other model's results when one model's fit is not
// finite), or 2 and two lines; and every form of its output is sound:
// UTF-8 text without control characters (C0, DEL, C1), strict JSON, CSV
// rows of one field count, an SVG that expat accepts, a report page of
// UTF-8 that loads nothing from outside itself, and a picture that a failed
// run leaves unwritten.
//
// Input: the arguments after FILE, one a line, up to the first NUL; the rest
// is the observation file. FILE is always the file; the values of --svg and
// --html are always files of the private folder, that of --svg-dir one
// folder in it; an argument that names an existing path names a missing file
// instead, so that no run reads the machine's files.

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/observations.h"
#include "harness.h"
#include "plot/command/arguments.h"
#include "plot/command/command.h"
#include "plot/input/observation_file.h"
#include "support/bits.h"

namespace {

constexpr const char* kFile = "obs.txt";
constexpr const char* kPicture = "out.svg";
constexpr const char* kPage = "out.html";
constexpr const char* kPictures = "pictures";
constexpr const char* kMissing = "missing.txt";

// ---- the two loaders

void CompareLoaders(std::string_view bytes) {
  const plot::Expected<plot::Gaugings> read = plot::ParseObservations(bytes);
  const bool plot_accepts = static_cast<bool>(read);
  if (!plot_accepts && read.failure().reason.empty()) fuzz::Fail("a refusal without a reason");

  dialogue::forget_observations();
  static const std::string path = fuzz::PathOf(kFile);
  const fuzz::Run run = fuzz::Play("", [] { dialogue::load_observations(path); });
  const bool dialogue_accepts = !run.ended;
  if (plot_accepts && !dialogue_accepts) fuzz::Fail("qhfit-plot accepts a file the dialogue refuses");
  if (plot_accepts && dialogue_accepts) {
    const plot::Gaugings& gaugings = *read;
    const dialogue::Observations& o = dialogue::observations;
    if (static_cast<std::size_t>(o.n) != gaugings.h.size() || gaugings.q.size() != gaugings.h.size()) {
      fuzz::Fail("the loaders count different gaugings");
    }
    for (std::int32_t i = 1; i <= o.n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      if (test_support::Bits(o.x(i)) != test_support::Bits(gaugings.h[k]) ||
          test_support::Bits(o.y(i)) != test_support::Bits(gaugings.q[k])) {
        fuzz::Fail("the loaders read different bits");
      }
    }
  }
  dialogue::forget_observations();
}

// ---- the forms of the output

// The checks below read every byte of an output, up to a hundred megabytes
// for a table of a million rows: traced for coverage and checked by the
// address sanitizer, their comparisons and loads would cost several times
// the run itself and tell nothing about the program.
#pragma clang attribute push(__attribute__((no_sanitize("coverage", "address"))), apply_to = function)

// Raw pointers throughout: the library's inline accessors of string_view
// would be traced all the same.
bool IsUtf8(std::string_view text) {
  const char* const s = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    // Eight ASCII bytes at once: nearly all of a table.
    std::uint64_t word = 0;
    if (i + sizeof word <= n) {
      std::memcpy(&word, s + i, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        i += sizeof word;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    if (length == 0 || i + length > n) return false;
    std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      code = (code << 6) | (t & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Lines for people: no control character, nothing below U+0020 but TAB and
// the line ends, no DEL, no C1 (U+0080 to U+009F, C2 80 to C2 9F in UTF-8).
bool IsPlainText(std::string_view text) {
  if (!IsUtf8(text)) return false;
  const char* const s = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char u = static_cast<unsigned char>(s[i]);
    if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F) return false;
    if (u == 0xC2 && i + 1 < n && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return false;
  }
  return true;
}

// A strict JSON reader (RFC 8259): no NaN, no trailing commas, no leading
// zeros, nothing after the value but the one line end.
class Json {
 public:
  explicit Json(std::string_view s) : s_(s.data()), size_(s.size()) {}

  bool Document() {
    if (!Value(0)) return false;
    return at_ + 1 == size_ && s_[at_] == '\n';
  }

 private:
  bool Value(int depth) {
    if (depth > 64 || at_ >= size_) return false;
    const char c = s_[at_];
    if (c == '{') return Members(depth);
    if (c == '[') return Elements(depth);
    if (c == '"') return String();
    if (Word("true") || Word("false") || Word("null")) return true;
    return Number();
  }

  bool Members(int depth) {
    ++at_;
    if (Take('}')) return true;
    do {
      if (!String() || !Take(':') || !Value(depth + 1)) return false;
    } while (Take(','));
    return Take('}');
  }

  bool Elements(int depth) {
    ++at_;
    if (Take(']')) return true;
    do {
      if (!Value(depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }

  bool String() {
    if (!Take('"')) return false;
    while (at_ < size_) {
      const unsigned char c = static_cast<unsigned char>(s_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (at_ >= size_) return false;
      const char e = s_[at_++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k) {
          if (at_ >= size_) return false;
          const char h = s_[at_++];
          if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'))) return false;
        }
      } else if (e == '\0' || std::strchr("\"\\/bfnrt", e) == nullptr) {
        return false;
      }
    }
    return false;
  }

  bool Number() {
    Take('-');
    if (Take('0')) {
      // no more digits after a leading zero
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }

  bool Digits() {
    const std::size_t from = at_;
    while (at_ < size_ && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
    return at_ > from;
  }

  bool Word(const char* word) {
    const std::size_t length = std::strlen(word);
    if (size_ - at_ < length || std::memcmp(s_ + at_, word, length) != 0) return false;
    at_ += length;
    return true;
  }

  bool Take(char c) {
    if (at_ < size_ && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  const char* s_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Every line holds the same number of fields, quotes counted as RFC 4180
// has them; no field runs across a line end.
bool IsCsv(std::string_view text) {
  if (text.empty() || text.back() != '\n') return false;
  const char* const s = text.data();
  const std::size_t n = text.size();
  std::size_t expected = 0;
  std::size_t fields = 1;
  bool quoted = false;
  bool at_field_start = true;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < n && s[i + 1] == '"') {
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == '\n') {
        return false;
      }
      continue;
    }
    if (c == '"') {
      if (!at_field_start) return false;
      quoted = true;
    } else if (c == ',') {
      ++fields;
      at_field_start = true;
      continue;
    } else if (c == '\n') {
      if (expected == 0) expected = fields;
      if (fields != expected) return false;
      fields = 1;
      at_field_start = true;
      continue;
    }
    at_field_start = false;
  }
  return !quoted;
}

// The report page fetches nothing: no element that loads a file, no link
// or source but into the page itself (#...), no style that imports or loads.
// Text of the FILE (a title naming a web address) is no tag: its < and "
// are escaped, so every < opens one of the page's own tags.
bool LoadsNothing(std::string_view page) {
  std::string lowered(page);
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const auto points_inside = [](std::string_view text, std::string_view opening) {
    for (std::size_t at = text.find(opening); at != std::string_view::npos; at = text.find(opening, at + 1)) {
      if (at + opening.size() >= text.size() || text[at + opening.size()] != '#') return false;
    }
    return true;
  };
  for (std::size_t at = lowered.find('<'); at != std::string::npos; at = lowered.find('<', at + 1)) {
    const std::size_t end = lowered.find('>', at);
    if (end == std::string::npos) return false;
    const std::string_view tag = std::string_view(lowered).substr(at, end + 1 - at);
    for (std::string_view loads : {"<script", "<link", "<img", "<iframe", "<frame", "<object", "<embed", "<base",
                                   "<audio", "<video", "<source", "<track", "<form"}) {
      if (tag.starts_with(loads) && !std::isalnum(static_cast<unsigned char>(tag[loads.size()]))) return false;
    }
    if (tag.find("http-equiv") != std::string_view::npos) return false;
    for (std::string_view attribute :
         {" href=\"", ":href=\"", " src=\"", " srcset=\"", " action=\"", " data=\"", " poster=\"", "url("}) {
      if (!points_inside(tag, attribute)) return false;
    }
    if (tag.starts_with("<style")) {
      const std::size_t close = lowered.find("</style", end);
      const std::string_view sheet = std::string_view(lowered).substr(end, close - end);
      if (sheet.find("@import") != std::string_view::npos || !points_inside(sheet, "url(")) return false;
    }
  }
  return true;
}

bool IsXml(const std::string& svg) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (parser == nullptr) fuzz::Fail("expat has no memory");
  const bool parsed = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}

#pragma clang attribute pop

// What a run may have written, removed, so that the next run's are its own.
void RemoveOutputs() {
  std::error_code ignored;
  std::remove(fuzz::PathOf(kPicture).c_str());
  std::remove(fuzz::PathOf(kPage).c_str());
  std::filesystem::remove_all(fuzz::PathOf(kPictures), ignored);
}

// The arguments of the input, FILE first, --svg and --html pointed into the
// folder.
std::vector<std::string> ArgumentsOf(std::string_view lines) {
  static const std::string file = fuzz::PathOf(kFile);
  static const std::string picture = fuzz::PathOf(kPicture);
  static const std::string page = fuzz::PathOf(kPage);
  static const std::string pictures = fuzz::PathOf(kPictures);
  static const std::string missing = fuzz::PathOf(kMissing);
  std::vector<std::string> arguments = {file};
  const std::string* value_next = nullptr;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    std::string argument(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    std::error_code error;
    if (value_next != nullptr) {
      argument = *value_next;
    } else if (!argument.starts_with("--") && std::filesystem::exists(argument, error)) {
      argument = missing;
    }
    value_next = argument == "--svg"       ? &picture
                 : argument == "--svg-dir" ? &pictures
                 : argument == "--html"    ? &page
                                           : nullptr;
    if (argument.starts_with("--svg=")) argument = "--svg=" + picture;
    if (argument.starts_with("--svg-dir=")) argument = "--svg-dir=" + pictures;
    if (argument.starts_with("--html=")) argument = "--html=" + page;
    arguments.push_back(std::move(argument));
  }
  // A --svg, --svg-dir or --html at the end would take the --format the target appends.
  if (value_next != nullptr) arguments.push_back(*value_next);
  return arguments;
}

// "qhfit-plot: FILE:LINE: warning: ..." from the reader, "qhfit-plot: FILE:
// warning: ..." about a fit: only the input's file exists, so only it can be
// warned of.
bool IsWarning(std::string_view line) {
  static const std::string start = "qhfit-plot: " + fuzz::PathOf(kFile) + ":";
  if (!line.starts_with(start)) return false;
  line.remove_prefix(start.size());
  if (line.starts_with(" warning: ")) return true;
  const std::size_t digits = line.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string_view::npos && line.substr(digits).starts_with(": warning: ");
}

void CheckRun(const std::vector<std::string>& arguments) {
  const plot::Parsed parsed = plot::ParseArguments(arguments);
  const plot::CommandResult result = plot::RunCommand(arguments, "0");
  const std::string picture = fuzz::ReadFile(kPicture);
  const std::string page = fuzz::ReadFile(kPage);
  const bool drew = !picture.empty();
  if (!fuzz::ReadFile(std::string(kPicture) + ".tmp0").empty() || !fuzz::ReadFile(std::string(kPage) + ".tmp0").empty())
    fuzz::Fail("a temporary file left behind");

  if (!IsPlainText(result.err)) fuzz::Fail("standard error is not plain UTF-8 text");
  if (!result.err.empty() && !result.err.ends_with("\n")) fuzz::Fail("standard error ends inside a line");
  std::size_t err_lines = 0;
  bool all_warnings = true;
  for (std::string_view rest = result.err; !rest.empty(); ++err_lines) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(line.size() + 1);
    if (!line.starts_with("qhfit-plot: ") && !line.starts_with("usage: qhfit-plot ")) {
      fuzz::Fail("a line on standard error that is not qhfit-plot's");
    }
    all_warnings = all_warnings && IsWarning(line);
  }
  // The one FILE of the input and no other: a failure is the whole run's.
  const bool one_file = parsed.action == plot::Parsed::Action::kRun && parsed.options.files.size() == 1;
  switch (result.status) {
    case plot::kDone:
      if (!all_warnings) fuzz::Fail("a normal end with more than warnings on standard error");
      break;
    case plot::kProblem:
    case plot::kUsage:
      if (err_lines < (result.status == plot::kProblem ? 1u : 2u) || all_warnings) {
        fuzz::Fail("a failure without its report");
      }
      if (parsed.action == plot::Parsed::Action::kUsageError && err_lines != 2) {
        fuzz::Fail("a bad command line without its two lines");
      }
      {
        // A model that gives no finite fit fails alone: the other's results and picture stand.
        const bool other_model_stands =
            result.status == plot::kProblem && !result.out.empty() &&
            result.err.find(" model cannot be fitted to these values in doubles: ") != std::string::npos;
        if ((one_file || parsed.action != plot::Parsed::Action::kRun) && !result.out.empty() && !other_model_stands) {
          fuzz::Fail("a failure with bytes on standard output");
        }
        if (drew && !other_model_stands) fuzz::Fail("a failed run wrote the picture");
        if (!other_model_stands && (one_file || parsed.action != plot::Parsed::Action::kRun || result.out.empty())) {
          return;
        }
      }
      break;
    default:
      fuzz::Fail("an exit status outside 0, 1, 2");
  }
  if (parsed.action != plot::Parsed::Action::kRun) {
    if (!IsPlainText(result.out) || result.out.empty()) fuzz::Fail("--help or --version unsound");
    return;
  }
  if (parsed.options.svg && (picture.empty() || !IsXml(picture))) fuzz::Fail("the picture is not well-formed XML");
  if (parsed.options.html && (page.empty() || !IsUtf8(page) || !LoadsNothing(page)))
    fuzz::Fail("the report page is not self-contained UTF-8");
  if (parsed.options.svg_dir) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::PathOf(kPictures), error)) {
      if (!IsXml(fuzz::ReadFile(std::string(kPictures) + "/" + entry.path().filename().string())))
        fuzz::Fail("a picture in --svg-dir is not well-formed XML");
    }
  }
  switch (parsed.options.format) {
    case plot::Format::kText:
      if (!IsPlainText(result.out)) fuzz::Fail("the text is not plain UTF-8 text");
      break;
    case plot::Format::kCsv:
      if (!IsUtf8(result.out) || !IsCsv(result.out)) fuzz::Fail("the CSV rows differ in fields");
      break;
    case plot::Format::kJson:
      if (!IsUtf8(result.out) || !Json(result.out).Document()) fuzz::Fail("the JSON is not strict JSON");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto taken = fuzz::TakeWordsAndFile(data, size, kFile);
  if (!taken) return 0;
  CompareLoaders(taken->file);

  std::vector<std::string> arguments = ArgumentsOf(taken->words);
  // Each form once; the last --format given is the one that counts.
  for (const char* form : {"text", "csv", "json"}) {
    RemoveOutputs();
    arguments.push_back("--format");
    arguments.push_back(form);
    CheckRun(arguments);
    arguments.resize(arguments.size() - 2);
  }
  RemoveOutputs();
  return 0;
}
