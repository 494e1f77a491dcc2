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
};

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
};

// A results table as the page shows it: numbers as in the results file (1.23456E-03),
// whole numbers in year and count columns as integers.
TableView table_view(const Table& table);

// A number in the results file's own form: 1P,E12.5 without the leading blank.
std::string scientific(double value);

class Page {
 public:
  explicit Page(std::string title) : title_(std::move(title)) {}

  void add_heading(const std::string& text);    // a section heading
  void add_paragraph(const std::string& text);  // plain text, escaped
  void add_key_figures(const std::vector<KeyFigure>& figures);
  void add_chart(const Chart& chart);  // charts in a row share a grid
  void add_table(const TableView& table);
  void add_table(const Table& table) { add_table(table_view(table)); }

  // The page. Without the charting library in the build, each chart is replaced by a
  // note and the rest of the page stays as it is.
  std::string render() const;

 private:
  std::string title_;
  std::string body_;
  std::vector<std::string> charts_;  // each chart's JSON, in page order
};

// Text for HTML: & < > " ' escaped.
std::string escape(const std::string& text);

}  // namespace kem::app::html
