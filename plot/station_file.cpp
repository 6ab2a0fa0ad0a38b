/*
 * Reads one station's gaugings from a path or from bytes already in memory. LoadStation takes in
 * the whole file and passes it to ParseStation, which turns UTF-16 into UTF-8 before it chooses
 * between the table reader and the observation reader. Both fill the same Station, and false means
 * that the problem tells why. ParseStation starts from a fresh Station, so nothing of an earlier
 * read is left in it.
 */
#include "plot/station_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "fit/observations.h"
#include "plot/observation_warnings.h"
#include "textio/record_text.h"

namespace plot {

namespace {

// The header lines of an observation file, CRs dropped as the dialogue drops
// them, and the warnings of every line.
std::string HeaderTexts(std::string_view bytes, ObservationWarnings& warnings) {
  std::string header;
  int line = 0;
  std::size_t from = 0;
  for (std::size_t lf; (lf = bytes.find('\n', from)) != std::string_view::npos; from = lf + 1) {
    std::string text;
    // After the header a line without a comma leaves the text empty and gets no DataLine call.
    if (++line <= fit::HEADER_RECORDS || bytes.substr(from, lf - from).find(',') != std::string_view::npos) {
      textio::AppendLineText(text, bytes.substr(from, lf - from), 0);
    }
    if (line <= fit::HEADER_RECORDS) {
      header.append(text);
      header += '\n';
      warnings.HeaderLine(line, text);
    } else if (!text.empty()) {
      warnings.DataLine(line, text);
    }
  }
  return header;
}

std::string Trimmed(std::string_view text) {
  // A blank text must return early, as substr would throw for npos. For " ab\r" first is 1 and the
  // last kept place 2, so 2 - 1 + 1 = 2 characters remain.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

bool ParseObservationsOf(std::string_view bytes, const StationSettings& settings, Station& station,
                         LoadProblem& problem) {
  ObservationWarnings warnings;
  const std::string header = HeaderTexts(bytes, warnings);
  // Set before the parse, so that the warnings are there even when it fails.
  station.warnings = warnings.Warnings();
  if (!ParseObservations(bytes, station.gaugings, problem)) return false;
  // The values are read from the bytes as they are (the dialogue skips the
  // header unread, mark and all); only the texts shown are decoded.
  Gaugings& g = station.gaugings;
  const Encoding encoding = ResolveEncoding(settings.table_settings.encoding, WithoutBom(header));
  g.title = ToUtf8(Trimmed(WithoutBom(g.title)), encoding);
  g.h_unit = ToUtf8(g.h_unit, encoding);
  g.q_unit = ToUtf8(g.q_unit, encoding);
  station.lines.resize(g.h.size());
  for (std::size_t i = 0; i < g.h.size(); ++i) station.lines[i] = LineOfGauging(i);
  return true;
}

}  // namespace

bool ParseStation(std::string_view bytes, const StationSettings& settings, Station& station, LoadProblem& problem) {
  station = Station();
  std::string from_utf16;
  // The view now points into from_utf16, which must therefore live as long as bytes is used.
  if (Utf16FileToUtf8(bytes, &from_utf16)) bytes = from_utf16;
  if (!settings.table && !LooksLikeTable(bytes, settings.table_settings)) {
    return ParseObservationsOf(bytes, settings, station, problem);
  }
  station.table = true;
  Table table;
  if (!ParseTable(bytes, settings.table_settings, table, problem)) return false;
  station.gaugings = std::move(table.gaugings);
  station.lines = std::move(table.lines);
  station.warnings = std::move(table.skipped);
  return true;
}

bool LoadStation(const std::string& path, const StationSettings& settings, Station& station, LoadProblem& problem) {
  std::error_code error;
  // On some systems fopen opens a folder and only the read fails. With the error code a missing
  // path does not throw and goes on to fopen for its reason.
  if (std::filesystem::is_directory(path, error)) {
    problem = {0, "is a folder, not a file"};
    return false;
  }
  // C does not oblige fopen to set errno, so a stale value must not be taken for the reason.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    problem = {0, std::string("cannot open: ") + (errno != 0 ? std::strerror(errno) : "unknown reason")};
    return false;
  }
  std::string bytes;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
  // fread gives 0 at the end and on an error alike.
  if (std::ferror(file.get())) {
    problem = {0, std::string("cannot read: ") + (errno != 0 ? std::strerror(errno) : "unknown reason")};
    return false;
  }
  return ParseStation(bytes, settings, station, problem);
}

}  // namespace plot
