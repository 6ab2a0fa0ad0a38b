#include "plot/report/html_report.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/base/output_text.h"

namespace plot {

namespace {

// Screen and print in one sheet: each station starts a page, a picture is
// never cut, and a table row is never split across two pages. In print the
// sizes are set so that a station with both models and a table of a dozen
// stages fits one A4 page: the models side by side, each as wide as its
// figures (an interval is never broken), the tables in a smaller face.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 9mm 12mm; }
* { box-sizing: border-box; }
body { font-family: "DejaVu Sans", Verdana, Arial, Helvetica, sans-serif; font-size: 10.5pt; color: #1b1b1b;
  margin: 0 auto; max-width: 190mm; padding: 8mm 0; background: #ffffff; }
h1 { font-size: 16pt; margin: 0 0 4mm; }
h2 { font-size: 14pt; margin: 0 0 1mm; }
h3 { font-size: 11pt; margin: 4mm 0 1mm; }
p.file { color: #555555; margin: 0 0 3mm; }
figure { margin: 0 0 3mm; break-inside: avoid; }
figure svg { display: block; width: 100%; height: auto; max-height: 150mm; }
table { border-collapse: collapse; margin: 0 0 2mm; }
th, td { padding: 0.6mm 2.4mm; border-bottom: 0.2mm solid #d0d0d0; text-align: left; }
td.number { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.parameters td:first-child { white-space: nowrap; }
th { border-bottom: 0.35mm solid #777777; }
tr { break-inside: avoid; }
.models { display: flex; flex-wrap: wrap; gap: 0 8mm; }
.model { break-inside: avoid; flex: 0 1 auto; }
p.equation { margin: 1mm 0 2mm; }
p.note { margin: 0 0 1mm; color: #444444; }
h3, p.caption { break-after: avoid; }
ul.warnings { margin: 0 0 3mm; padding-left: 5mm; color: #8a2b00; }
section.station { break-before: page; padding-top: 2mm; }
section.station.only { break-before: auto; }
.rating td, .rating th { padding: 0.3mm 2.4mm; }
nav a, h2 a { color: inherit; }
@media print {
  body { font-size: 8pt; padding: 0; max-width: none; }
  h2 { font-size: 12pt; }
  h3 { font-size: 9.5pt; margin: 2mm 0 0.5mm; }
  p.file { margin: 0 0 1.5mm; }
  p.read { font-size: 7pt; }
  ul.warnings { margin: 0 0 1.5mm; }
  figure { margin: 0 0 1.5mm; }
  figure svg { max-height: none; }
  sup { font-size: 7pt; }
  .models { flex-wrap: nowrap; gap: 0 6mm; }
  p.equation { margin: 0.5mm 0 1mm; }
  p.note { font-size: 7.5pt; margin: 0 0 0.5mm; }
  table { font-size: 7.5pt; margin: 0 0 1mm; }
  th, td, .rating td, .rating th { padding: 0.2mm 1.4mm; }
}
)";

std::string Escaped(std::string_view text) { return XmlText(text); }

// A cell is a number when it reads as one: right-aligned, digits in columns.
bool LooksNumeric(std::string_view text) {
  if (text.starts_with("\u2212")) text.remove_prefix(std::string_view("\u2212").size());
  if (text.ends_with(" *")) text.remove_suffix(2);
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
  }
  return true;
}

void Table(std::string& out, const ReportTable& table, const char* css_class) {
  if (table.empty()) return;
  out += std::string("<table class=\"") + css_class + "\">\n<thead><tr>";
  for (const std::string& cell : table.front()) out += "<th>" + Escaped(cell) + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t r = 1; r < table.size(); ++r) {
    out += "<tr>";
    for (const std::string& cell : table[r]) {
      out += LooksNumeric(cell) ? "<td class=\"number\">" : "<td>";
      out += Escaped(cell) + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

void Notes(std::string& out, const std::vector<std::string>& notes, const char* css_class = "note") {
  for (const std::string& note : notes)
    out += std::string("<p class=\"") + css_class + "\">" + Escaped(note) + "</p>\n";
}

void Replace(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The SVG element alone, its ids made the section's own. HTML needs no
// namespace declaration, and without it the page names no address at all.
std::string InlineSvg(std::string svg, const std::string& prefix) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string::npos) return "";
  svg.erase(0, start);
  Replace(svg, " xmlns=\"http://www.w3.org/2000/svg\"", "");
  Replace(svg, "id=\"", "id=\"" + prefix);
  Replace(svg, "url(#", "url(#" + prefix);
  Replace(svg, "href=\"#", "href=\"#" + prefix);
  return svg;
}

// The figure of a picture taller than the page lets a picture print: as
// wide as keeps it 150 mm high at its proportions (960 px across), in
// whole tenths of a millimetre. The height is the picture's own, written
// with one decimal.
std::string NarrowedFigure(const std::string& svg) {
  const std::size_t at = svg.find(" height=\"");
  long height = 0;
  for (std::size_t i = at == std::string::npos ? svg.size() : at + 9; i < svg.size() && svg[i] >= '0' && svg[i] <= '9';
       ++i) {
    height = height * 10 + (svg[i] - '0');
  }
  if (height <= 0) return "<figure>";
  const long tenths = 150L * 960L * 10L / height;
  return "<figure style=\"max-width: " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "mm\">";
}

std::string StationTitle(const ReportStation& station) { return station.title.empty() ? station.file : station.title; }

// A section of the page: a station, or a period of one after its summary.
struct Section {
  const ReportStation* station;
  std::string id;
  bool only;  // the one station's summary, which starts no page of its own
};

std::vector<Section> SectionsOf(const std::vector<ReportStation>& stations) {
  std::vector<Section> sections;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const std::string id = "station-" + std::to_string(i + 1);
    sections.push_back({&stations[i], id, stations.size() == 1});
    for (std::size_t k = 0; k < stations[i].period_pages.size(); ++k) {
      sections.push_back({&stations[i].period_pages[k], id + "-period-" + std::to_string(k + 1), false});
    }
  }
  return sections;
}

}  // namespace

std::string HtmlReport(const std::string& heading, const std::vector<ReportStation>& stations) {
  const bool several = stations.size() > 1;
  const std::string title = !several && !stations.empty() ? StationTitle(stations.front()) : heading;
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(title) +
                    "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  if (several) {
    out += "<nav>\n<h1>" + Escaped(heading) +
           "</h1>\n<table class=\"index\">\n<thead><tr><th>Station</th><th>File</th>"
           "<th>Gaugings and ranges</th><th>Warnings</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < stations.size(); ++i) {
      const ReportStation& s = stations[i];
      out += "<tr><td><a href=\"#station-" + std::to_string(i + 1) + "\">" + Escaped(StationTitle(s)) +
             "</a></td><td>" + Escaped(s.file) + "</td><td>" + Escaped(s.summary) + "</td><td class=\"number\">" +
             std::to_string(s.warnings.size()) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</nav>\n";
  }
  for (const Section& section : SectionsOf(stations)) {
    const ReportStation& s = *section.station;
    const std::string& id = section.id;
    out += "<section class=\"station" + std::string(section.only ? " only" : "") + "\" id=\"" + id + "\">\n<h2>" +
           Escaped(StationTitle(s)) + "</h2>\n<p class=\"file\">" + Escaped(s.file) +
           (s.summary.empty() ? "" : " \u00b7 " + Escaped(s.summary)) + "</p>\n";
    if (!s.read.empty()) {
      // One run-on paragraph in small print: on paper the picture and the
      // tables need the height.
      out += "<p class=\"file read\">";
      for (std::size_t k = 0; k < s.read.size(); ++k) out += (k ? " \u00b7 " : "") + Escaped(s.read[k]);
      out += "</p>\n";
    }
    if (!s.warnings.empty()) {
      out += "<ul class=\"warnings\">\n";
      for (const std::string& w : s.warnings) out += "<li>" + Escaped(w) + "</li>\n";
      out += "</ul>\n";
    }
    if (!s.periods.empty()) {
      Notes(out, {s.periods_caption}, "note caption");
      Table(out, s.periods, "periods");
    }
    if (!s.svg.empty()) {
      out += (s.dated ? NarrowedFigure(s.svg) : std::string("<figure>")) + "\n" + InlineSvg(s.svg, id + "-") +
             "</figure>\n";
    }
    out += "<div class=\"models\">\n";
    for (const ReportModel& m : s.models) {
      out += "<div class=\"model\">\n<h3>" + Escaped(m.name) + "</h3>\n<p class=\"equation\">" + m.equation_html +
             "</p>\n";
      Table(out, m.parameters, "parameters");
      Notes(out, m.notes);
      out += "</div>\n";
    }
    out += "</div>\n";
    Table(out, s.measures, "measures");
    if (!s.candidates.empty()) {
      out += "<h3>Model choice</h3>\n";
      Notes(out, {s.candidates_caption}, "note caption");
      Table(out, s.candidates, "candidates");
    }
    if (!s.rating_table.empty()) {
      out += "<h3>Rating table</h3>\n";
      Notes(out, {s.rating_caption}, "note caption");
      Table(out, s.rating_table, "rating");
      Notes(out, s.rating_notes);
    }
    out += "</section>\n";
  }
  return out + "</body>\n</html>\n";
}

}  // namespace plot
