// The page: HTML text built block by block; charts are drawn in the browser by the
// inlined charting library from a JSON block in the page.
#include "report/html_page.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "report/chart_library.h"
#include "results/utf8_text.h"

namespace kem::app::html {
namespace {

// Builds an HTML page as text: the add calls append finished markup to body_, and a chart with
// something to draw also appends one JSON object to charts_. Before that markup is written,
// chart_layout settles the chart's y scale, the lower end of its axis and its warnings. render
// then joins title, time-axis switch and body_, followed by the charting library, the JSON objects
// as one array and the drawing script. The script finds the canvas of each object by its position
// in that array, so canvas ids and charts_ must grow in step. The order of the add calls is the
// order on the page.
const char* const kStyle = R"css(
:root { --ink: #1d2733; --muted: #5b6875; --line: #d8dee4; --accent: #2b6cb0; --bg: #f6f8fa; }
* { box-sizing: border-box; }
body { margin: 0; font: 15px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif;
       color: var(--ink); background: var(--bg); }
main { max-width: 1200px; margin: 0 auto; padding: 24px 20px 48px; }
h1 { font-size: 1.6em; margin: 0 0 4px; }
h2 { font-size: 1.2em; margin: 32px 0 12px; padding-bottom: 4px; border-bottom: 2px solid var(--line); }
p { margin: 6px 0; color: var(--muted); }
.figures { display: grid; grid-template-columns: repeat(auto-fill, minmax(190px, 1fr)); gap: 12px; }
.figure { background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 10px 14px; }
.figure .label { font-size: .8em; text-transform: uppercase; letter-spacing: .04em; color: var(--muted); }
.figure .value { font-size: 1.35em; font-weight: 600; font-variant-numeric: tabular-nums; }
.figure .note { font-size: .8em; color: var(--muted); }
.charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(360px, 1fr)); gap: 16px; }
.chart-box { background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 10px 12px; }
.chart-box h3 { font-size: .95em; margin: 0 0 6px; }
.chart { position: relative; }  /* height: by the legend's lines */
.chart-missing { color: var(--muted); font-style: italic; padding: 40px 10px; text-align: center; }
.table-wrap { overflow-x: auto; background: #fff; border: 1px solid var(--line); border-radius: 8px; margin: 12px 0; }
table { border-collapse: collapse; width: 100%; font-size: .85em; }
caption { text-align: left; font-weight: 600; padding: 8px 10px; }
th, td { padding: 4px 10px; border-top: 1px solid var(--line); white-space: nowrap; }
th { background: var(--bg); text-align: right; font-weight: 600; vertical-align: bottom; }
th:first-child, td:first-child { text-align: left; }
th .unit { display: block; font-weight: 400; color: var(--muted); }
td { text-align: right; font-variant-numeric: tabular-nums; }
th.text, td.text { text-align: left; }
td.text { white-space: normal; }
.chart-note { font-size: .8em; color: var(--muted); margin: 6px 0 0; }
.chart-zero { color: var(--muted); padding: 18px 10px; text-align: center; border: 1px dashed var(--line); border-radius: 6px; }
.warn { font-size: .8em; color: #8a4b00; background: #fff6e5; border-left: 3px solid #d69e2e; padding: 3px 8px; margin: 6px 0 0; }
.facts { display: grid; grid-template-columns: max-content 1fr; gap: 2px 14px; background: #fff; border: 1px solid var(--line); border-radius: 8px; padding: 8px 14px; margin: 12px 0; font-size: .85em; }
.facts .caption { grid-column: 1 / -1; font-weight: 600; }
.facts dt { color: var(--muted); }
.facts dd { margin: 0; overflow-wrap: anywhere; }
.facts code { font: .95em ui-monospace, "DejaVu Sans Mono", monospace; }
.controls { display: flex; justify-content: flex-end; gap: 8px; font-size: .85em; color: var(--muted); }
.controls select { font: inherit; }
@page { size: A4; margin: 12mm; }
@media print {
  body { background: #fff; font-size: 10pt; }
  main { max-width: none; padding: 0; }
  h2 { break-before: page; margin-top: 0; }
  h2, h3, caption { break-after: avoid; }
  .controls { display: none; }
  .figures { grid-template-columns: repeat(3, 1fr); gap: 6px; }
  .figure { padding: 4px 8px; break-inside: avoid; }
  .charts { grid-template-columns: 1fr 1fr; gap: 8px; }
  .chart-box { break-inside: avoid; padding: 4px 6px; }
  .chart { height: 64mm !important; }
  .chart canvas { max-width: 100%; }
  .table-wrap { overflow: visible; border: none; border-radius: 0; }
  table { font-size: 7pt; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
  th, td { padding: 1px 3px; }
  th { white-space: normal; }
}
)css";

// Draws every chart of the JSON block; marks the body with the number drawn. The time-axis
// switch turns the x axis of the charts over time; for print the charts are drawn again
// at the size of the paper's boxes.
const char* const kChartScript = R"js(
(function () {
  var layouts = JSON.parse(document.getElementById('kem-chart-data').textContent);
  var palette = ['#2b6cb0', '#c05621', '#2f855a', '#b83280', '#6b46c1', '#c53030', '#2c7a7b',
                 '#975a16', '#4a5568', '#d69e2e', '#3182ce', '#dd6b20', '#38a169', '#805ad5'];
  function exact(v) {
    if (v === null || v === undefined) return 'no value';
    if (!isFinite(v)) return String(v);
    return v.toExponential(5).toUpperCase().replace(/E([+-])(\d)$/, 'E$10$2');
  }
  function decade(v) {
    var l = Math.log10(v);
    return Math.abs(l - Math.round(l)) < 1e-9 ? exact(v).replace('.00000', '') : '';
  }
  // The interval of each bar that has one: a vertical line from its low end to its high
  // end, with a cap at each, over the bar.
  var whiskers = {
    id: 'kem-whiskers',
    afterDatasetsDraw: function (chart) {
      var ctx = chart.ctx;
      var y = chart.scales.y;
      chart.data.datasets.forEach(function (d, i) {
        if (!d.intervals || !chart.isDatasetVisible(i)) return;
        chart.getDatasetMeta(i).data.forEach(function (bar, j) {
          var r = d.intervals[j];
          if (!r) return;
          var top = y.getPixelForValue(r[1]);
          // On a logarithmic axis an end at or below zero lies under the axis.
          var log = y.type === 'logarithmic';
          if (log && r[1] <= 0) return;
          var bottom = log && r[0] <= 0 ? chart.chartArea.bottom : y.getPixelForValue(r[0]);
          var cap = Math.max(3, Math.min(10, (bar.width || 12) / 4));
          ctx.save();
          ctx.strokeStyle = '#1d2733';
          ctx.lineWidth = 1.5;
          ctx.beginPath();
          ctx.moveTo(bar.x, top); ctx.lineTo(bar.x, bottom);
          ctx.moveTo(bar.x - cap, top); ctx.lineTo(bar.x + cap, top);
          ctx.moveTo(bar.x - cap, bottom); ctx.lineTo(bar.x + cap, bottom);
          ctx.stroke();
          ctx.restore();
        });
      });
    }
  };
  var made = [];
  layouts.forEach(function (layout, i) {
    var canvas = document.getElementById('kem-chart-' + i);
    if (!canvas) return;
    var bar = layout.kind === 'bar';
    var k = 0;
    var datasets = layout.series.map(function (s) {
      var color = s.on_top ? '#1d2733' : palette[k++ % palette.length];
      return {
        label: s.label,
        data: bar ? s.values : s.points.map(function (p) { return {x: p[0], y: p[1]}; }),
        borderColor: color, backgroundColor: color, borderWidth: s.on_top ? 3 : 1.5,
        order: s.on_top ? 0 : 1, intervals: s.intervals,
        // A scatter chart is its points; a long curve is drawn as its line.
        pointRadius: bar || layout.kind === 'scatter' || s.points.length <= 60 ? 3 : 0,
        pointHitRadius: 4,
        pointHoverRadius: 6, showLine: layout.kind === 'line'
      };
    });
    // The axis reaches the ends of the intervals as well as the bars.
    var ends = [];
    layout.series.forEach(function (s) {
      (s.intervals || []).forEach(function (r) { if (r) ends.push(r[0], r[1]); });
    });
    var x = bar ? {type: 'category'} : {type: layout.x_log ? 'logarithmic' : 'linear'};
    x.title = {display: true, text: layout.x_label};
    if (layout.x_min !== undefined) { x.min = layout.x_min; x.max = layout.x_max; }
    var y = {type: layout.y_log ? 'logarithmic' : 'linear', title: {display: true, text: layout.y_label}};
    if (layout.y_log) y.ticks = {callback: decade};
    if (layout.y_min !== undefined) y.min = layout.y_min;
    if (ends.length > 0 && !layout.y_log) {
      y.suggestedMin = Math.min(0, Math.min.apply(null, ends));
      y.suggestedMax = Math.max(0, Math.max.apply(null, ends));
    }
    var chart = new Chart(canvas, {
      type: bar ? 'bar' : (layout.kind === 'scatter' ? 'scatter' : 'line'),
      data: {labels: bar ? layout.categories : undefined, datasets: datasets},
      options: {
        animation: false, responsive: true, maintainAspectRatio: false,
        devicePixelRatio: Math.max(window.devicePixelRatio || 1, 2),
        interaction: {mode: 'nearest', intersect: false},
        scales: {x: x, y: y},
        plugins: {
          legend: {position: 'bottom', labels: {boxWidth: 12}},
          tooltip: {callbacks: {
            title: function (items) {
              return bar ? items[0].label : layout.x_label + ' ' + items[0].parsed.x;
            },
            label: function (c) {
              var r = (layout.series[c.datasetIndex].intervals || [])[c.dataIndex];
              return c.dataset.label + ': ' + exact(c.parsed.y) +
                  (r ? ' (' + exact(r[0]) + ' to ' + exact(r[1]) + ')' : '');
            }
          }}
        }
      },
      plugins: [whiskers]
    });
    made.push({chart: chart, time_axis: !!layout.time_axis});
    canvas.setAttribute('data-drawn', 'yes');
  });
  var scale = document.getElementById('kem-time-scale');
  function set_time_scale(type) {
    made.forEach(function (m) {
      if (!m.time_axis) return;
      m.chart.options.scales.x.type = type;
      m.chart.update();
    });
    document.body.setAttribute('data-time-scale', type);
  }
  if (scale) {
    scale.addEventListener('change', function () { set_time_scale(scale.value); });
    document.body.setAttribute('data-time-scale', scale.value);
  }
  function resize_all() { made.forEach(function (m) { m.chart.resize(); }); }
  window.addEventListener('beforeprint', resize_all);
  window.addEventListener('afterprint', resize_all);
  if (window.matchMedia) {
    var print = window.matchMedia('print');
    if (print.addEventListener) print.addEventListener('change', resize_all);
  }
  document.body.setAttribute('data-charts-drawn', String(made.length));
})();
)js";

// Text inside a <script> element must not close it.
std::string script_safe(std::string text) {
  // Each "</" becomes "<\/", which JSON and JavaScript strings read as the same two characters, so
  // a label such as "</script>" comes back unchanged after parsing. The replacement is three
  // characters long, and the step of 3 resumes the search just behind it.
  for (std::size_t at = 0; (at = text.find("</", at)) != std::string::npos; at += 3) {
    text.replace(at, 2, "<\\/");
  }
  return text;
}

// The library without its source-map comment: the page asks for no other file.
std::string library_text() {
  // The text is copied because the erase below changes it. The last source-map marker is the one
  // sought, and everything from there to the end of the text is dropped with it; a library without
  // the marker is returned whole.
  std::string js(chart_library_js());
  std::size_t map = js.rfind("//# sourceMappingURL=");
  if (map != std::string::npos) js.erase(map);
  return js;
}

// A column name may break after each underscore where the paper is narrow.
std::string breakable(std::string text) {
  // The inserted tag is five characters, so at + 6 is the first character after it: "a_b" becomes
  // "a_<wbr>b" and the search goes on at "b". The text must already be escaped, since escaping
  // afterwards would show the tag as text; the entities escape writes hold no underscore, so none
  // is split.
  for (std::size_t at = 0; (at = text.find('_', at)) != std::string::npos; at += 6) {
    text.insert(at + 1, "<wbr>");
  }
  return text;
}

// Decides which columns table_view may print as integers. A suffix match needs at least one
// character before "_year": "peak_year" matches, "_year" alone and "person_years" do not. The size
// test also keeps size() - 5 from wrapping round for short names.
bool is_year_column(const std::string& name) {
  return name == "year" || name == "population_years" ||
         (name.size() > 5 && name.compare(name.size() - 5, 5, "_year") == 0);
}

}  // namespace

// Every caller's text passes through here before it enters the markup, in element content as well
// as in quoted attributes such as aria-label. It must be applied exactly once: a second pass would
// turn "&lt;" into "&amp;lt;".
std::string escape(const std::string& raw) {
  // The page declares UTF-8: text that is not is read as Latin-1.
  const std::string text = utf8_text(raw);
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all above the
  // ASCII range, so none can be taken for one of the five characters replaced here.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// NaN and the infinities are spelled out first, because printf would write them as NAN and INF.
// The longest finite result, such as -1.23457E-300, has 13 characters, well inside the buffer.
std::string scientific(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0 ? "Infinity" : "-Infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.5E", value);
  return buffer;
}

// Looks at the finite positive values of all series together, so one small series can turn the
// whole chart logarithmic. Zeros and negative values have no part in the choice. chart_layout
// relies on a logarithmic answer meaning that at least one positive value exists.
AxisScale resolved_y_scale(const Chart& chart) {
  if (chart.y_scale == AxisScale::linear) return AxisScale::linear;
  double low = HUGE_VAL;
  double high = 0.0;
  for (const Series& s : chart.series) {
    for (const auto& y : s.y) {
      if (y && std::isfinite(*y) && *y > 0.0) {
        low = std::fmin(low, *y);
        high = std::fmax(high, *y);
      }
    }
  }
  // This comes before the test for a requested logarithmic scale, so even a request falls back to
  // linear here. It also keeps the division below from running with low still at its starting
  // value.
  if (high <= 0.0) return AxisScale::linear;  // nothing to show on a logarithmic axis
  if (chart.y_scale == AxisScale::logarithmic) return AxisScale::logarithmic;
  // The comparison is strict: values from 1 to 100 stay linear, values from 1 to 101 go
  // logarithmic.
  return high / low > 100.0 ? AxisScale::logarithmic : AxisScale::linear;
}

// Turns typed cells into the strings add_table prints, with headers and units filled in step from
// the same columns. A row must not have more cells than the table has columns, since a whole
// number looks up its column's name by the cell's index. text_columns stays empty, so the cells
// are aligned as numbers.
TableView table_view(const Table& table) {
  TableView view;
  view.caption = table.title;
  for (const Column& c : table.columns) {
    view.headers.push_back(c.name);
    view.units.push_back(c.unit);
  }
  for (const auto& row : table.rows) {
    std::vector<std::string> cells;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!is_number(row[c])) {
        cells.push_back(std::get<std::string>(row[c]));
        continue;
      }
      double v = std::get<double>(row[c]);
      // Both tests are needed for the integer form: in a column "year", 2024 prints as 2024 while
      // 2024.5 prints as 2.02450E+03, and a whole number in another column keeps the scientific
      // form. The bound of 1.0e9 keeps the cast below within range.
      bool whole = std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1.0e9;
      if (whole && is_year_column(table.columns[c].name)) {
        cells.push_back(std::to_string(static_cast<long long>(v)));
      } else {
        cells.push_back(scientific(v));
      }
    }
    view.rows.push_back(std::move(cells));
  }
  return view;
}

// body_ holds finished HTML that render copies as it stands, so text has to be escaped here, on
// its way in.
void Page::add_heading(const std::string& text) {
  body_ += "<h2>" + escape(text) + "</h2>\n";
}

void Page::add_paragraph(const std::string& text) {
  body_ += "<p>" + escape(text) + "</p>\n";
}

void Page::add_key_figures(const std::vector<KeyFigure>& figures) {
  body_ += "<div class=\"figures\">\n";
  for (const KeyFigure& f : figures) {
    body_ += "<div class=\"figure\"><div class=\"label\">" + escape(f.label) +
             "</div><div class=\"value\">" + escape(f.value) + "</div>";
    if (!f.note.empty()) body_ += "<div class=\"note\">" + escape(f.note) + "</div>";
    body_ += "</div>\n";
  }
  body_ += "</div>\n";
}

// Works in two passes: the first finds the largest value, the point counts and whether anything
// differs from zero; the second, for a logarithmic axis only, lists what falls under the axis.
// With a largest value of 3E5 the logarithm is 5.48, less 8 gives -2.52, rounded up -2, so the
// axis may start at 0.01. Rounding up keeps the start on a whole decade and the span at eight
// decades or less.
ChartLayout chart_layout(const Chart& chart) {
  ChartLayout layout;
  layout.y_scale = resolved_y_scale(chart);
  bool any = false;
  double high = 0.0;
  for (const Series& s : chart.series) {
    std::size_t points = 0;
    for (const auto& y : s.y) {
      // A missing or non-finite value counts neither as a point nor as something other than zero.
      if (!y || !std::isfinite(*y)) continue;
      ++points;
      any |= *y != 0.0;
      if (*y > 0.0) high = std::fmax(high, *y);
    }
    // Zero stands for "no count yet", so a series without a single point is passed over and cannot
    // pull the minimum down to 0.
    if (chart.kind == ChartKind::line && points > 0 &&
        (layout.fewest_points == 0 || points < layout.fewest_points)) {
      layout.fewest_points = points;
    }
  }
  // This is also true when no series has a finite value at all. Negative values count as something
  // to draw.
  layout.all_zero = !any;
  // On a linear axis y_min and below_axis stay empty and nothing is cut off. Past this point high
  // is positive, so its logarithm is defined.
  if (layout.y_scale != AxisScale::logarithmic) return layout;

  // The lowest decade at most kLogAxisDecades below the largest value.
  const double floor = std::pow(10.0, std::ceil(std::log10(high) - kLogAxisDecades));
  std::string under;
  for (const Series& s : chart.series) {
    std::size_t positive = 0;
    std::size_t below = 0;
    double largest_below = 0.0;
    for (const auto& y : s.y) {
      // Zeros and negative values are left out of both counts, so "2 of 40 values" speaks of
      // positive values only.
      if (!y || !std::isfinite(*y) || *y <= 0.0) continue;
      ++positive;
      // A value exactly at the floor is still on the axis and is not counted.
      if (*y < floor) {
        ++below;
        largest_below = std::fmax(largest_below, *y);
      }
    }
    if (below == 0) continue;
    under += (under.empty() ? "" : "; ") + s.label + " " + std::to_string(below) + " of " +
             std::to_string(positive) + " values (the largest " + scientific(largest_below) + ")";
  }
  // The lower end is fixed only when some value lies under it; otherwise y_min stays unset and the
  // charting library picks the range itself.
  if (!under.empty()) {
    layout.y_min = floor;
    char bound[16];
    std::snprintf(bound, sizeof bound, "%.0E", floor);
    layout.below_axis = "Under the axis, below " + std::string(bound) + " (" +
                        std::to_string(kLogAxisDecades) + " decades under the largest value " +
                        scientific(high) + "): " + under + ".";
  }
  return layout;
}

// Writes the chart's box into body_ and, unless all its values are zero, its data into charts_.
// The y scale comes from the layout, while the x scale is taken from the chart as given.
void Page::add_chart(const Chart& chart) {
  const ChartLayout layout = chart_layout(chart);
  bool log_y = layout.y_scale == AxisScale::logarithmic;
  bool log_x = chart.x_scale == AxisScale::logarithmic;

  // Consecutive charts share one grid.
  const std::string close = "</div><!--charts-->\n";
  // When the page so far ends with a closed grid, its closing tag is taken off and the new box
  // goes inside; the tag is written again at the end. The HTML comment in it tells a chart grid
  // from other blocks that end in a div. Anything added between two charts therefore starts a new
  // grid.
  if (body_.size() >= close.size() &&
      body_.compare(body_.size() - close.size(), close.size(), close) == 0) {
    body_.erase(body_.size() - close.size());
  } else {
    body_ += "<div class=\"charts\">\n";
  }
  std::string note = layout.all_zero ? "" : log_y ? " (logarithmic axis; zeros not shown)" : "";
  body_ += "<div class=\"chart-box\"><h3>" + escape(chart.title) + "<span class=\"unit\">" +
           escape(note) + "</span></h3>";
  if (layout.all_zero) {
    // A flat line at zero says less than a sentence.
    std::string labels;
    for (const Series& s : chart.series) labels += (labels.empty() ? "" : ", ") + s.label;
    body_ += "<div class=\"chart-zero\">Every value is zero" +
             (labels.empty() ? std::string() : " (" + escape(labels) + ")") +
             ": nothing to draw.</div>";
  } else {
    // The height allows 20 pixels for each legend line of four series, rounded up: 5 series give
    // (5 + 3) / 4 = 2 lines and 340 pixels. The print styles override it with a fixed height.
    body_ += "<div class=\"chart\" style=\"height: " +
             std::to_string(300 + 20 * ((chart.series.size() + 3) / 4)) + "px\">";
    if (chart_library_js().empty()) {
      body_ +=
          "<div class=\"chart-missing\">This build of kem has no charting library: "
          "the values are in the tables.</div>";
    } else {
      // The id is the index the chart's JSON will get when it is pushed at the end of this method,
      // so nothing may be added to charts_ before then.
      body_ += "<canvas id=\"kem-chart-" + std::to_string(charts_.size()) +
               "\" role=\"img\" aria-label=\"" + escape(chart.title) + "\"></canvas>";
    }
    body_ += "</div>";
    // Zero means there is no curve to judge, as in bar and scatter charts. A curve of 9 points
    // gets the warning, one of 10 does not.
    if (layout.fewest_points > 0 && layout.fewest_points < kFewPoints) {
      body_ += "<p class=\"warn\">Only " + std::to_string(layout.fewest_points) +
               " points on a curve: what happens between them is not drawn.</p>";
    }
    if (!layout.below_axis.empty()) {
      body_ += "<p class=\"chart-note\">" + escape(layout.below_axis) + "</p>";
    }
    if (!chart.note.empty()) body_ += "<p class=\"chart-note\">" + escape(chart.note) + "</p>";
  }
  body_ += "</div>\n" + close;
  // A chart of zeros has no canvas, so it must leave no JSON either, or the numbers of later
  // charts would shift. It does not bring up the time-axis switch.
  if (layout.all_zero) return;

  nlohmann::json series = nlohmann::json::array();
  for (const Series& s : chart.series) {
    // JSON holds UTF-8 only: a label from a file the run wrote keeps the deck's bytes.
    nlohmann::json item = {{"label", utf8_text(s.label)}, {"on_top", s.on_top}};
    if (chart.kind == ChartKind::bar) {
      nlohmann::json values = nlohmann::json::array();
      for (const auto& y : s.y) {
        // A missing value becomes null instead of being skipped, because a bar is matched to its
        // category by position alone.
        values.push_back(y && std::isfinite(*y) ? nlohmann::json(*y) : nlohmann::json());
      }
      item["values"] = values;
      if (!s.low.empty()) {
        // An interval with both ends finite, or none at all.
        nlohmann::json intervals = nlohmann::json::array();
        for (std::size_t i = 0; i < s.y.size(); ++i) {
          // One entry is written per value, null where either end is missing, so the script can
          // look up a bar's interval by the bar's index even when low or high is shorter than y.
          const bool whole = i < s.low.size() && i < s.high.size() && s.low[i] && s.high[i] &&
                             std::isfinite(*s.low[i]) && std::isfinite(*s.high[i]);
          intervals.push_back(whole ? nlohmann::json::array({*s.low[i], *s.high[i]})
                                    : nlohmann::json());
        }
        item["intervals"] = intervals;
      }
    } else {
      // A series with its own x values uses them in place of the chart's. The loop stops at the
      // shorter of the two lists.
      const std::vector<double>& xs = s.x.empty() ? chart.x : s.x;
      nlohmann::json points = nlohmann::json::array();
      for (std::size_t i = 0; i < xs.size() && i < s.y.size(); ++i) {
        const auto& y = s.y[i];
        // Points carry their own x, so unlike a bar one can be dropped without shifting the rest.
        // On a line chart its neighbours are then joined directly, without a gap.
        if (!y || !std::isfinite(*y) || !std::isfinite(xs[i])) continue;
        // A logarithmic axis has no place for zero or below. The scales tested are those the chart
        // starts with.
        if ((log_y && *y <= 0.0) || (log_x && xs[i] <= 0.0)) continue;
        // The pair becomes a two-element JSON array, which the script reads as p[0] and p[1].
        points.push_back({xs[i], *y});
      }
      item["points"] = points;
    }
    series.push_back(item);
  }
  const char* kind = chart.kind == ChartKind::bar       ? "bar"
                     : chart.kind == ChartKind::scatter ? "scatter"
                                                        : "line";
  std::vector<std::string> categories;
  for (const std::string& c : chart.categories) categories.push_back(utf8_text(c));
  nlohmann::json spec = {{"kind", kind},
                         {"title", utf8_text(chart.title)},
                         {"x_label", utf8_text(chart.x_label)},
                         {"y_label", utf8_text(chart.y_label)},
                         {"y_log", log_y},
                         {"x_log", log_x},
                         {"time_axis", chart.time_axis},
                         {"categories", categories},
                         {"series", series}};
  // The key is written only when there is a bound, as the script takes its absence to mean an
  // automatic lower end.
  if (layout.y_min) spec["y_min"] = *layout.y_min;
  // Takes the first and last x as the limits, so chart.x has to be in ascending order. A first
  // value of 0 leaves both limits out even on a linear axis, because the reader may switch to a
  // logarithmic one, which cannot start at 0.
  if (chart.time_axis && !chart.x.empty() && chart.x.front() > 0.0) {
    // The whole run on either scale, not just the years whose values are drawn.
    spec["x_min"] = chart.x.front();
    spec["x_max"] = chart.x.back();
  }
  // Only the first chart over time sets the switch's starting position. Later ones keep their own
  // starting scale until the reader changes the switch.
  if (chart.time_axis && !time_charts_) {
    time_charts_ = true;
    log_time_ = log_x;
  }
  charts_.push_back(spec.dump(-1, ' ', true));
}

void Page::add_facts(const std::string& caption, const std::vector<Fact>& facts) {
  body_ += "<dl class=\"facts\">";
  if (!caption.empty()) body_ += "<div class=\"caption\">" + escape(caption) + "</div>";
  for (const Fact& f : facts) {
    // The value is escaped in both branches; code only adds the fixed-width wrapping.
    body_ += "<dt>" + escape(f.label) + "</dt><dd>" +
             (f.code ? "<code>" + escape(f.value) + "</code>" : escape(f.value)) + "</dd>";
  }
  body_ += "</dl>\n";
}

// Units and text flags are looked up with a bounds check, so either list may be empty or shorter
// than the headers. Rows are written with the cells they have and are not padded to the header's
// width.
void Page::add_table(const TableView& table) {
  std::string& b = body_;
  b += "<div class=\"table-wrap\"><table>";
  if (!table.caption.empty()) b += "<caption>" + escape(table.caption) + "</caption>";
  b += "<thead><tr>";
  for (std::size_t c = 0; c < table.headers.size(); ++c) {
    const bool text = c < table.text_columns.size() && table.text_columns[c];
    // Escaping comes first, so that the break tags stay markup. Only headers get them; cells are
    // printed unbroken.
    b += (text ? "<th class=\"text\">" : "<th>") + breakable(escape(table.headers[c]));
    if (c < table.units.size() && !table.units[c].empty()) {
      b += "<span class=\"unit\">" + escape(table.units[c]) + "</span>";
    }
    b += "</th>";
  }
  b += "</tr></thead><tbody>\n";
  for (const auto& row : table.rows) {
    b += "<tr>";
    for (std::size_t c = 0; c < row.size(); ++c) {
      const bool text = c < table.text_columns.size() && table.text_columns[c];
      b += (text ? "<td class=\"text\">" : "<td>") + escape(row[c]) + "</td>";
    }
    b += "</tr>\n";
  }
  b += "</tbody></table></div>\n";
}

// Changes no member, so it can be called more than once, and charts added later appear in the next
// call. The scripts come after the body because they run as soon as they are read and need the
// canvases and the switch to exist already.
std::string Page::render() const {
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + escape(title_) + "</title>\n<style>" + kStyle + "</style>\n</head>\n";
  page += "<body>\n<main>\n<h1>" + escape(title_) + "</h1>\n";
  // Without the library no chart is drawn, and the switch would have nothing to act on.
  if (time_charts_ && !chart_library_js().empty()) {
    // Long runs crowd their first centuries on a linear axis.
    const char* linear = log_time_ ? "" : " selected";
    const char* logarithmic = log_time_ ? " selected" : "";
    page += std::string("<div class=\"controls\"><label for=\"kem-time-scale\">Time axis</label>") +
            "<select id=\"kem-time-scale\"><option value=\"linear\"" + linear +
            ">linear</option><option value=\"logarithmic\"" + logarithmic +
            ">logarithmic</option></select></div>\n";
  }
  page += body_ + "</main>\n";
  // The three script elements depend on their order: the last one uses the library from the first
  // and parses the JSON of the second. With no chart to draw, the page is spared the library's
  // size.
  if (!charts_.empty() && !chart_library_js().empty()) {
    page += "<script>" + script_safe(library_text()) + "</script>\n";
    page += "<script type=\"application/json\" id=\"kem-chart-data\">[";
    for (std::size_t i = 0; i < charts_.size(); ++i) {
      // The separator goes before each object but the first, as JSON allows no trailing comma. The
      // objects were serialized one by one in add_chart and become a single array here.
      page += (i ? ",\n" : "\n") + script_safe(charts_[i]);
    }
    page += "\n]</script>\n<script>" + std::string(kChartScript) + "</script>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace kem::app::html
