#include "plot/observation_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>

#include "fit/observations.h"
#include "textio/free_form.h"
#include "textio/numbers.h"
#include "textio/record_text.h"

namespace plot {

namespace {

constexpr int kHeaderLines = fit::HEADER_RECORDS;

// A READ of the dialogue that needs a second record consumes more records
// than the file has gaugings, so the dialogue's run ends at the end of the
// file; here the read stops at once at the line that caused it.
struct ReadLeavesLine {};

// The file cut into lines at LF, every CR dropped (TABs stay: the value
// rules treat them as blanks). `rest` holds the bytes after the last LF.
struct Lines {
  std::vector<std::string> lines;
  std::string rest;
};

Lines CutLines(std::string_view bytes) {
  Lines cut;
  std::size_t from = 0;
  for (std::size_t lf; (lf = bytes.find('\n', from)) != std::string_view::npos; from = lf + 1) {
    std::string& line = cut.lines.emplace_back();
    textio::AppendLineText(line, bytes.substr(from, lf - from), 0);
  }
  // Even a lone CR after the last LF is a byte that the dialogue's last
  // read runs into.
  cut.rest = bytes.substr(from);
  return cut;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "H [m]" anywhere in the header gives the unit "m".
std::string UnitOf(char quantity, const std::vector<std::string>& header) {
  const std::regex pattern(std::string("(^|[^A-Za-z0-9_])") + quantity + R"(\s*\[([^\]]+)\])");
  for (const std::string& line : header) {
    std::smatch match;
    if (std::regex_search(line, match, pattern)) return match[2].str();
  }
  return {};
}

std::string Trimmed(std::string line) {
  for (char& c : line) {
    if (c == '\t') c = ' ';
  }
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

// One READ of the pair on `line`: false with the reason when it fails.
bool ReadPair(const std::string& line, double& h, double& q, std::string& reason) {
  bool delivered = false;
  textio::FreeFormReader reader(
      [&]() -> std::string_view {
        if (delivered) throw ReadLeavesLine{};
        delivered = true;
        return line;
      },
      fit::DATA_UNIT);
  reader.Begin();
  const char* names[] = {"H", "Q"};
  double* targets[] = {&h, &q};
  for (int item = 0; item < 2; ++item) {
    std::string_view text;
    try {
      text = reader.ReadNumericText();
    } catch (const ReadLeavesLine&) {
      reason = IsBlankLine(line) ? "empty line: every line after the header must hold H and Q"
                                 : "only one number on the line: H and Q must stand on the same line";
      return false;
    }
    if (text.empty()) {
      reason = std::string("no value for ") + names[item] + " (a comma or slash left it out)";
      return false;
    }
    if (!textio::TextToReal(text, targets[item])) {
      // A comma separates values, so "1,5" is two numbers: showing the whole
      // line says how the value was cut out of it.
      reason = "not a number: " + Quoted(text);
      const std::string whole = Trimmed(line);
      if (whole != text) reason += " (in " + Quoted(whole) + ")";
      return false;
    }
    if (!std::isfinite(*targets[item])) {
      reason = std::string(names[item]) + " is not a finite number: " + Quoted(text);
      return false;
    }
  }
  reader.End();
  return true;
}

}  // namespace

int LineOfGauging(std::size_t i) { return kHeaderLines + 1 + static_cast<int>(i); }

bool ParseObservations(std::string_view bytes, Gaugings& gaugings, LoadProblem& problem) {
  Lines cut = CutLines(bytes);
  const int complete = static_cast<int>(cut.lines.size());
  // The dialogue counts records before it reads a value, so a missing last
  // line end is found before any bad value.
  if (!cut.rest.empty()) {
    problem = {complete + 1, "the last line has no line end (the file must end with one)"};
    return false;
  }
  if (complete < kHeaderLines) {
    problem = {0, "only " + std::to_string(complete) + (complete == 1 ? " line" : " lines") +
                      ": 6 header lines and then one gauging per line expected"};
    return false;
  }
  if (complete == kHeaderLines) {
    problem = {0, "no gaugings after the 6 header lines"};
    return false;
  }

  std::vector<std::string> header(cut.lines.begin(), cut.lines.begin() + kHeaderLines);
  gaugings.title = Trimmed(header.front());
  gaugings.h_unit = UnitOf('H', header);
  gaugings.q_unit = UnitOf('Q', header);
  gaugings.h.clear();
  gaugings.q.clear();
  for (int index = kHeaderLines; index < complete; ++index) {
    double h = 0.0;
    double q = 0.0;
    std::string reason;
    if (!ReadPair(cut.lines[index], h, q, reason)) {
      problem = {index + 1, reason};
      return false;
    }
    gaugings.h.push_back(h);
    gaugings.q.push_back(q);
  }
  return true;
}

bool LoadObservationFile(const std::string& path, Gaugings& gaugings, LoadProblem& problem) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    problem = {0, "is a folder, not a file"};
    return false;
  }
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    problem = {0, std::string("cannot open: ") + (errno != 0 ? std::strerror(errno) : "unknown reason")};
    return false;
  }
  std::string bytes;
  char chunk[8192];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
  if (std::ferror(file.get())) {
    problem = {0, std::string("cannot read: ") + (errno != 0 ? std::strerror(errno) : "unknown reason")};
    return false;
  }
  return ParseObservations(bytes, gaugings, problem);
}

}  // namespace plot
