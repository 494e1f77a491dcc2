// One self-contained HTML page of key figures, charts and tables: the styles, the data and
// the charting library are all inside the page, so it opens offline. Used by the run
// report and by the sweep's page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "results/results_file.h"

namespace kem::app::html {

enum class ChartKind { line, scatter, bar };
enum class AxisScale {
  automatic,  // logarithmic when the positive values span more than two decades
  linear,
  logarithmic,
};

struct Series {
  std::string label;
  std::vector<std::optional<double>> y;  // one per x; nullopt: no point
  std::vector<double> x;                 // empty: the chart's x
  bool on_top = false;                   // drawn over the others, in a heavier line (a total)
  // Bar charts: the interval of each value, drawn as a whisker over its bar (both ends
  // or neither; nullopt: none). Empty: no intervals.
  std::vector<std::optional<double>> low = {};
  std::vector<std::optional<double>> high = {};
};

struct Chart {
  std::string title;
  std::string x_label;
  std::string y_label;  // with its unit, e.g. "Bq/m^3"
  ChartKind kind = ChartKind::line;
  AxisScale y_scale = AxisScale::automatic;
  AxisScale x_scale = AxisScale::linear;
  std::vector<double> x;                // line and scatter charts
  std::vector<std::string> categories;  // bar charts: one label per value
  std::vector<Series> series;
  // The x axis is time in years: the page's time-axis switch turns it between linear and
  // logarithmic (x_scale is where it starts).
  bool time_axis = false;
  std::string note;  // shown under the chart, may be empty
};

// How many decades a logarithmic y axis reaches below its largest value at most.
constexpr int kLogAxisDecades = 8;
// A line chart whose curves have fewer points than this is marked: what lies between
// the points is not seen.
constexpr std::size_t kFewPoints = 10;

// What the page draws of a chart, as it lays it out.
struct ChartLayout {
  AxisScale y_scale = AxisScale::linear;
  std::optional<double> y_min;    // the lowest value a logarithmic axis shows
  std::string below_axis;         // what lies under that axis, by series; empty when nothing
  bool all_zero = false;          // no series has a value other than zero: a note, no chart
  std::size_t fewest_points = 0;  // of a line chart's series that have points; 0: none
};
ChartLayout chart_layout(const Chart& chart);

// The scale a chart's y axis gets: logarithmic on request or when automatic and the
// positive values span more than two decades; linear otherwise (and always when no value
// is positive). On a logarithmic axis, values at or below zero are left out.
AxisScale resolved_y_scale(const Chart& chart);

struct KeyFigure {
  std::string label;
  std::string value;
  std::string note;  // unit or explanation, may be empty
};

struct TableView {
  std::string caption;
  std::vector<std::string> headers;
  std::vector<std::string> units;  // empty, or one per header
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> text_columns;  // empty, or one per header: cells of text that may wrap
};

// Items and their values, as a short list of facts (where a page comes from).
struct Fact {
  std::string label;
  std::string value;
  bool code = false;  // a digest or file name: set in a fixed-width font
};

// A results table as the page shows it: numbers as in the results file (1.23456E-03),
// whole numbers in year and count columns as integers.
TableView table_view(const Table& table);

// A number in the results file's own form: 1P,E12.5 without the leading blank.
std::string scientific(double value);

class Page {
 public:
  explicit Page(std::string title) : title_(std::move(title)) {}

  // A section heading; in print each section starts on a new page.
  void add_heading(const std::string& text);
  void add_paragraph(const std::string& text);  // plain text, escaped
  void add_key_figures(const std::vector<KeyFigure>& figures);
  void add_facts(const std::string& caption, const std::vector<Fact>& facts);
  void add_chart(const Chart& chart);  // charts in a row share a grid
  void add_table(const TableView& table);
  void add_table(const Table& table) { add_table(table_view(table)); }

  // The page, laid out for the screen and for A4 paper. Without the charting library in
  // the build, each chart is replaced by a note and the rest of the page stays as it is.
  // A page with a chart over time has a switch between a linear and a logarithmic time
  // axis.
  std::string render() const;

 private:
  std::string title_;
  std::string body_;
  std::vector<std::string> charts_;  // each chart's JSON, in page order
  bool time_charts_ = false;         // a chart has a time axis
  bool log_time_ = false;            // and the first of them starts logarithmic
};

// Text for HTML: & < > " ' escaped.
std::string escape(const std::string& text);

}  // namespace kem::app::html
