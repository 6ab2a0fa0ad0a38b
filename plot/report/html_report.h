// The report page: one self-contained HTML document (inline SVG and CSS; no
// script, font, image file or network address) with a section per station,
// each printing on pages of its own (A4), and an index of the stations
// at the top when there are several.
#pragma once

#include <string>
#include <vector>

namespace plot {

// A table of texts, the first row its header; the writer escapes every text.
using ReportTable = std::vector<std::vector<std::string>>;

struct ReportModel {
  std::string name;                // "power"
  std::string equation_html;       // markup: the writer inserts it as it is
  ReportTable parameters;          // parameter, value, and what else there is (se, interval)
  std::vector<std::string> notes;  // lines under the parameters: sigma, the intervals' basis, why not fitted
};

struct ReportStation {
  std::string title;    // the station's name, from the file's header
  std::string file;     // as given on the command line
  std::string summary;  // one line: gaugings, ranges of H and Q
  std::vector<std::string> read;  // what the file gave: reader, columns, rows, encoding, dates
  std::string svg;      // the picture, an SVG document; its XML declaration is left out
  // The picture holds a panel against date, which makes it taller than the
  // others: the page narrows it so that it prints no higher than they may.
  bool dated = false;
  std::vector<ReportModel> models;
  ReportTable measures;  // the agreement measures of every model: measure, then a column per fit
  std::vector<std::string> warnings;
  std::string rating_caption;
  ReportTable rating_table;  // empty: no table; a stage ending in " *" is extrapolated
  std::vector<std::string> rating_notes;
  // --segments: every candidate's criterion, the chosen one marked; empty: none.
  std::string candidates_caption;
  ReportTable candidates;
  // --periods: on the summary of the periods, their table; then a page
  // for each period ("station-1-period-1", ...) after this one.
  std::string periods_caption;
  ReportTable periods;
  std::vector<ReportStation> period_pages;
};

// The page. Each station's section gets the anchor "station-1", "station-2",
// ... (its periods' pages "station-1-period-1", ...), and the id attributes
// of its picture (and the references to them) that prefix, so that
// pictures never take each other's patterns. Titles,
// files and table texts are escaped (bytes that are not UTF-8 read as
// Latin-1); the page title is the station's when there is one, else
// `heading`. Cannot fail.
std::string HtmlReport(const std::string& heading, const std::vector<ReportStation>& stations);

}  // namespace plot
