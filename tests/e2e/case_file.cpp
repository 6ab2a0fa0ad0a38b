#include "case_file.h"

#include <algorithm>
#include <set>

namespace e2e {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks through the words of one keyword line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : rest_(line) {}

  bool AtEnd() {
    SkipBlanks();
    return rest_.empty();
  }

  // The next blank-delimited word; empty at the end of the line.
  std::string_view Word() {
    SkipBlanks();
    std::size_t end = std::min(rest_.find(' '), rest_.size());
    std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

  // A name: a word, or |text with escapes| for names holding blanks.
  std::string Name() {
    SkipBlanks();
    if (rest_.empty() || rest_.front() != '|') return std::string(Word());
    std::size_t close = rest_.find('|', 1);
    if (close == std::string_view::npos) throw CaseError("a |name| without its closing |");
    std::string name = DecodeEscapes(rest_.substr(1, close - 1));
    rest_.remove_prefix(close + 1);
    return name;
  }

  // Everything left on the line, leading blanks skipped.
  std::string_view Rest() {
    SkipBlanks();
    std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }

 private:
  void SkipBlanks() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
  }

  std::string_view rest_;
};

unsigned ParseMode(std::string_view text) {
  if (text.empty() || text.size() > 4) throw CaseError("a mode needs 1 to 4 octal digits");
  unsigned mode = 0;
  for (char c : text) {
    if (c < '0' || c > '7') throw CaseError("a mode needs 1 to 4 octal digits");
    mode = mode * 8 + static_cast<unsigned>(c - '0');
  }
  return mode;
}

int ParseStatus(std::string_view text) {
  if (text.empty() || text.size() > 3) throw CaseError("status needs a number from 0 to 255");
  int status = 0;
  for (char c : text) {
    if (c < '0' || c > '9') throw CaseError("status needs a number from 0 to 255");
    status = status * 10 + (c - '0');
  }
  if (status > 255) throw CaseError("status needs a number from 0 to 255");
  return status;
}

class Parser {
 public:
  std::vector<Run> Parse(std::string_view text) {
    while (!text.empty()) {
      std::size_t end = std::min(text.find('\n'), text.size());
      ++line_number_;
      try {
        ParseLine(text.substr(0, end));
      } catch (const CaseError& error) {
        throw CaseError("line " + std::to_string(line_number_) + ": " + error.what());
      }
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    return Finish();
  }

 private:
  enum class Block { kNone, kFile, kLeaves, kInput, kStdout, kStderr };

  void ParseLine(std::string_view line) {
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return;  // blank lines only space things out
    if (line[first] == '#') return;
    if (line[first] == '|') return AppendData(line.substr(first));
    if (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')
      throw CaseError("a keyword line must not end in an invisible character");
    ParseKeyword(line);
  }

  void AppendData(std::string_view line) {
    if (line.size() < 2 || line.back() != '|') throw CaseError("a data line runs from | to a | that ends the line");
    std::string bytes = DecodeEscapes(line.substr(1, line.size() - 2));
    Run& run = Current();
    switch (block_) {
      case Block::kNone:
        throw CaseError("a data line outside a block");
      case Block::kFile:
        run.entries.back().bytes += bytes;
        break;
      case Block::kLeaves:
        run.leaves.back().bytes += bytes;
        break;
      case Block::kInput:
        run.pieces.back() += bytes;
        break;
      case Block::kStdout:
        run.expected_stdout += bytes;
        break;
      case Block::kStderr:
        run.expected_stderr += bytes;
        break;
    }
  }

  void ParseKeyword(std::string_view line) {
    LineCursor cursor(line);
    std::string_view keyword = cursor.Word();
    block_ = Block::kNone;
    if (keyword == "variant") return StartVariant(cursor.Rest());
    Run& run = Current();
    if (keyword == "file" || keyword == "dir") {
      Entry entry{cursor.Name(), keyword == "dir", {}, {}};
      if (!cursor.AtEnd()) {
        if (cursor.Word() != "mode") throw CaseError("expected: mode <octal>");
        entry.mode = ParseMode(cursor.Word());
      }
      Define("entry " + entry.path);
      std::erase_if(run.entries, [&](const Entry& e) { return e.path == entry.path; });
      run.entries.push_back(std::move(entry));
      if (keyword == "file") block_ = Block::kFile;
    } else if (keyword == "leaves") {
      Entry entry{cursor.Name(), false, {}, {}};
      Define("leaves " + entry.path);
      std::erase_if(run.leaves, [&](const Entry& e) { return e.path == entry.path; });
      run.leaves.push_back(std::move(entry));
      block_ = Block::kLeaves;
    } else if (keyword == "env") {
      std::string assignment = DecodeEscapes(cursor.Rest());
      std::size_t equals = assignment.find('=');
      if (equals == 0 || equals == std::string::npos) throw CaseError("expected: env NAME=value");
      std::string name = assignment.substr(0, equals);
      Define("env " + name);
      std::erase_if(run.environment, [&](const auto& variable) { return variable.first == name; });
      run.environment.emplace_back(name, assignment.substr(equals + 1));
    } else if (keyword == "unprivileged") {
      Define("unprivileged");
      run.unprivileged = true;
    } else if (keyword == "stdin") {
      if (cursor.Word() != "closed") throw CaseError("expected: stdin closed");
      Define("stdin");
      run.stdin_closed = true;
    } else if (keyword == "input") {
      run.pieces.emplace_back();
      block_ = Block::kInput;
    } else if (keyword == "stdout") {
      Define("stdout");
      run.expected_stdout.clear();
      block_ = Block::kStdout;
    } else if (keyword == "stderr") {
      Define("stderr");
      run.expected_stderr.clear();
      block_ = Block::kStderr;
    } else if (keyword == "status") {
      Define("status");
      run.expected_status = ParseStatus(cursor.Word());
    } else {
      throw CaseError("unknown keyword '" + std::string(keyword) + "'");
    }
    if (!cursor.AtEnd()) throw CaseError("unexpected text after '" + std::string(keyword) + "'");
  }

  void StartVariant(std::string_view label) {
    if (label.empty()) throw CaseError("a variant needs a label");
    variants_.push_back(common_);
    variants_.back().label = label;
    defined_.clear();
  }

  // A section given twice in one scope would silently lose the first one.
  void Define(const std::string& key) {
    if (!defined_.insert(key).second) throw CaseError("'" + key + "' given twice");
  }

  Run& Current() { return variants_.empty() ? common_ : variants_.back(); }

  std::vector<Run> Finish() {
    std::vector<Run> runs = variants_.empty() ? std::vector<Run>{common_} : std::move(variants_);
    for (const Run& run : runs) {
      std::string where = run.label.empty() ? "the case" : "variant '" + run.label + "'";
      if (run.expected_status < 0) throw CaseError(where + " gives no status");
      if (run.stdin_closed && !run.pieces.empty())
        throw CaseError(where + " closes standard input and also gives input");
    }
    return runs;
  }

  int line_number_ = 0;
  Run common_;
  std::vector<Run> variants_;
  std::set<std::string> defined_;
  Block block_ = Block::kNone;
};

}  // namespace

std::string DecodeEscapes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    char kind = i + 1 < text.size() ? text[i + 1] : '\0';
    ++i;
    switch (kind) {
      case 'n':
        bytes += '\n';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 't':
        bytes += '\t';
        break;
      case '\\':
        bytes += '\\';
        break;
      case 'x': {
        int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw CaseError("\\x needs two hexadecimal digits");
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        throw CaseError("unknown escape; use \\n \\r \\t \\\\ or \\xHH");
    }
  }
  return bytes;
}

std::vector<Run> ParseCase(std::string_view text) { return Parser().Parse(text); }

}  // namespace e2e
