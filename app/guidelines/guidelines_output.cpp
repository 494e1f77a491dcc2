/*
 * Renders a finished GuidelineReport as a text table, CSV, JSON and an SVG chart, and writes the
 * last three to a directory. The four renderers only read the report and share small helpers for
 * numbers, units and method names, so they agree on what counts as found. Values that exist only
 * at a guideline are left out, blank or a dash for a nuclide without one, and its note is given
 * instead. write_guidelines renders every text before it writes the first file.
 */
#include "guidelines/guidelines_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/tool_error.h"
#include "export/csv_field.h"
#include "export/export_tables.h"
#include "records/new_file.h"
#include "report/html_page.h"

namespace kem::guidelines {
namespace {

// Four decimals and an exponent: 1234.5 gives 1.2345E+03. Used for reading by people; the CSV
// takes number_text and the JSON the double itself.
std::string sci(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", value);
  return text;
}

// For a nuclide without a guideline this is its status, which the text table shows in the method
// column. The CSV and JSON ask for it only when found, as they carry the status separately.
std::string method_name(const NuclideGuideline& g) {
  if (g.status != GuidelineStatus::found) return std::string(status_name(g.status));
  return g.search.method == SearchMethod::linear ? "linear" : "search";
}

std::string inventory_unit(const GuidelineReport& report) {
  return report.application_mode ? "Bq/yr" : "Bq";
}

// An absent number is an empty field, so that it cannot be mistaken for a computed 0.
std::string csv_number(double value, bool present) {
  return present ? app::number_text(value) : std::string();
}

}  // namespace

std::string guidelines_text(const GuidelineReport& report) {
  const MeasureInfo& m = info(report.measure);
  const std::string unit = inventory_unit(report);
  std::string out = "kem guidelines: " + std::string(m.name) + " = " + sci(report.target) + " " +
                    std::string(m.unit) + " (" + std::string(m.meaning) + ")\n";
  char line[512];
  std::snprintf(line, sizeof line, "%-8s  %-12s  %-12s  %-12s  %-7s  %4s  %-12s  %-10s\n",
                "nuclide", ("deck " + unit).c_str(), ("guideline " + unit).c_str(), "guide. Bq/g",
                "method", "runs", "measure", "fraction");
  out += line;
  for (const NuclideGuideline& g : report.nuclides) {
    const bool found = g.status == GuidelineStatus::found;
    // The strings made by sci live until the end of this whole call, so their c_str pointers stay
    // valid while snprintf reads them.
    std::snprintf(
        line, sizeof line, "%-8s  %-12s  %-12s  %-12s  %-7s  %4d  %-12s  %-10s", g.nuclide.c_str(),
        sci(g.own.inventory).c_str(), found ? sci(g.guideline.inventory).c_str() : "-",
        found ? sci(g.guideline.active_concentration).c_str() : "-", method_name(g).c_str(),
        g.search.runs, found ? sci(g.search.measure).c_str() : "-",
        found ? sci(g.fraction).c_str() : "-");
    out += line;
    // Appended outside the fixed buffer, so a long note is not cut off.
    if (!found && !g.search.note.empty()) out += "  " + g.search.note;
    out += "\n";
  }
  char sum[64];
  std::snprintf(sum, sizeof sum, "%.4E", report.sum_of_fractions);
  out += "sum of fractions: " + std::string(sum) + "\n";
  out += "verdict: " + report.verdict + "\n";
  return out;
}

std::string guidelines_csv(const GuidelineReport& report) {
  const std::string unit = report.application_mode ? "bq_per_yr" : "bq";
  std::string out = "nuclide,status,method,runs,deck_inventory_" + unit +
                    ",deck_active_concentration_bq_per_g,guideline_inventory_" + unit +
                    ",guideline_active_concentration_bq_per_g,measure_at_guideline,measure_year,"
                    "linear_inventory_" +
                    unit + ",fraction,note\n";
  for (const NuclideGuideline& g : report.nuclides) {
    const bool found = g.status == GuidelineStatus::found;
    // The order of the fields must follow the header above. The name and the note are free text
    // and go through csv_field. The linear inventory depends on its own value and not on the
    // status, so a nuclide that was not reached can still show one.
    out += app::csv_field(g.nuclide) + "," + std::string(status_name(g.status)) + "," +
           (found ? method_name(g) : std::string()) + "," + std::to_string(g.search.runs) + "," +
           app::number_text(g.own.inventory) + "," + app::number_text(g.own.active_concentration) +
           "," + csv_number(g.guideline.inventory, found) + "," +
           csv_number(g.guideline.active_concentration, found) + "," +
           csv_number(g.search.measure, found) + "," +
           (found && g.measure_year > 0 ? std::to_string(g.measure_year) : std::string()) + "," +
           csv_number(g.linear_inventory, g.linear_inventory > 0.0) + "," +
           csv_number(g.fraction, found) + "," +
           app::csv_field(found ? std::string() : g.search.note) + "\n";
  }
  return out;
}

std::string guidelines_json(const GuidelineReport& report) {
  const MeasureInfo& m = info(report.measure);
  nlohmann::json doc;
  doc["measure"] = {{"name", m.name}, {"unit", m.unit}, {"meaning", m.meaning}};
  doc["target"] = report.target;
  doc["tolerance"] = 1e-3;
  doc["inventory_unit"] = inventory_unit(report);
  doc["concentration_unit"] = "Bq/g";
  nlohmann::json list = nlohmann::json::array();
  for (const NuclideGuideline& g : report.nuclides) {
    const bool found = g.status == GuidelineStatus::found;
    // These keys are present for every nuclide. The ones added below are missing, not null, when
    // they do not apply, so a reader should test for them.
    nlohmann::json n = {{"nuclide", g.nuclide},
                        {"status", status_name(g.status)},
                        {"runs", g.search.runs},
                        {"deck_inventory", g.own.inventory},
                        {"deck_active_concentration", g.own.active_concentration}};
    if (found) {
      n["method"] = method_name(g);
      n["guideline_inventory"] = g.guideline.inventory;
      n["guideline_active_concentration"] = g.guideline.active_concentration;
      n["measure_at_guideline"] = g.search.measure;
      // The year is 0 for measures that have no peak year, and the key is then omitted.
      if (g.measure_year > 0) n["measure_year"] = g.measure_year;
      n["fraction"] = g.fraction;
    } else {
      n["note"] = g.search.note;
    }
    if (g.linear_inventory > 0.0) n["linear_inventory"] = g.linear_inventory;
    list.push_back(std::move(n));
  }
  doc["nuclides"] = std::move(list);
  doc["sum_of_fractions"] = report.sum_of_fractions;
  doc["complete"] = report.complete;
  doc["meets_target"] = report.meets;
  doc["verdict"] = report.verdict;
  return doc.dump(2) + "\n";
}

// Lays out one 24-pixel row per nuclide above a logarithmic axis. With 3 nuclides the height is
// 182, the axis ends at y 132, its labels stand at 148 and the legend at 174.
std::string guidelines_svg(const GuidelineReport& report) {
  constexpr int kRow = 24;
  constexpr int kLeft = 90;
  constexpr int kWidth = 520;
  const int rows = static_cast<int>(report.nuclides.size());
  const int height = 70 + kRow * rows + 40;
  // Start as an empty range, so the first nuclide drawn sets both ends. They are whole powers of
  // ten: 0.5 and 300 Bq/g give -1 and 3.
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const NuclideGuideline& g : report.nuclides) {
    // A concentration of 0 has no logarithm and would break the range.
    if (g.status != GuidelineStatus::found || !(g.guideline.active_concentration > 0.0)) continue;
    lo = std::min(lo, std::floor(std::log10(g.guideline.active_concentration)));
    hi = std::max(hi, std::ceil(std::log10(g.guideline.active_concentration)));
  }
  // Still the empty range when no nuclide has a bar; the axis then falls back to a fixed one.
  if (!(lo <= hi)) lo = hi = 0.0;
  // Happens when every bar is at the same exact power of ten. For 100 Bq/g alone the range becomes
  // 2 to 3, and the bar ends at x 350, halfway along the axis.
  if (hi - lo < 1.0) hi = lo + 1.0;
  // The left edge is one decade below `lo`, so even the smallest bar has a visible width. For a
  // range of -1 to 3 the axis covers 5 decades of 104 pixels, and 300 Bq/g falls at about x 555.6.
  // The value must be positive.
  const auto x_of = [&](double value) {
    return kLeft + (std::log10(value) - (lo - 1.0)) / (hi - lo + 1.0) * kWidth;
  };
  const MeasureInfo& m = info(report.measure);
  // The 190 pixels to the right of the axis leave room for the text after a full-length bar.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kLeft + kWidth + 190) + "\" height=\"" + std::to_string(height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg +=
      "<text x=\"10\" y=\"20\" font-size=\"14\">Soil guideline by nuclide: initial active-layer "
      "concentration (Bq/g, log scale) at which " +
      std::string(m.name) + " = " + sci(report.target) + " " +
      app::html::escape(std::string(m.unit)) + "</text>\n";
  svg += "<text x=\"10\" y=\"40\">" +
         app::html::escape("Sum of fractions of the deck: " + sci(report.sum_of_fractions) + "; " +
                           report.verdict) +
         "</text>\n";
  const int axis_y = 60 + kRow * rows;
  // Drawn before the bars, so that the bars cover the grid lines. The steps are whole numbers and
  // exact in a double, so the last decade is not missed.
  for (double d = lo - 1.0; d <= hi; d += 1.0) {
    const double x = x_of(std::pow(10.0, d));
    char tick[200];
    std::snprintf(tick, sizeof tick,
                  "<line x1=\"%.1f\" y1=\"55\" x2=\"%.1f\" y2=\"%d\" stroke=\"#ddd\"/>"
                  "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">1E%+03.0f</text>\n",
                  x, x, axis_y, x, axis_y + 16, d);
    svg += tick;
  }
  int row = 0;
  for (const NuclideGuideline& g : report.nuclides) {
    const int y = 60 + kRow * row++;
    // Names, notes and the verdict are escaped, since a < or & in them would break the SVG.
    svg += "<text x=\"10\" y=\"" + std::to_string(y + 15) + "\">" + app::html::escape(g.nuclide) +
           "</text>";
    if (g.status == GuidelineStatus::found && g.guideline.active_concentration > 0.0) {
      char bar[400];
      const double x = x_of(g.guideline.active_concentration);
      // The bar's title holds the value and the method, which viewers show as a tooltip; the
      // colours must match the legend at the foot.
      std::snprintf(bar, sizeof bar,
                    "<rect x=\"%d\" y=\"%d\" width=\"%.1f\" height=\"%d\" fill=\"%s\">"
                    "<title>%s Bq/g (%s)</title></rect>"
                    "<text x=\"%.1f\" y=\"%d\">%s Bq/g</text>\n",
                    kLeft, y + 3, x - kLeft, kRow - 6,
                    g.search.method == SearchMethod::linear ? "#4e79a7" : "#f28e2b",
                    sci(g.guideline.active_concentration).c_str(), method_name(g).c_str(), x + 4,
                    y + 15, sci(g.guideline.active_concentration).c_str());
      svg += bar;
    } else {
      svg += "<text x=\"" + std::to_string(kLeft + 4) + "\" y=\"" + std::to_string(y + 15) +
             "\" fill=\"#888\">" + app::html::escape("none: " + g.search.note) + "</text>\n";
    }
  }
  svg += "<text x=\"10\" y=\"" + std::to_string(height - 8) +
         "\" fill=\"#555\">Blue: linear scaling confirmed by a run; orange: root search of whole "
         "runs (a solubility limit or clamp bites)</text>\n";
  return svg + "</svg>\n";
}

std::vector<std::filesystem::path> write_guidelines(const GuidelineReport& report,
                                                    const std::filesystem::path& out) {
  // With an error code the call does not throw on a file system error, and a directory that
  // already exists is no error.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) throw app::ToolError(out.string() + ": cannot make the directory: " + ec.message());
  std::vector<std::filesystem::path> written;
  // All three texts are built here, so an exception while rendering leaves no file written.
  const std::pair<const char*, std::string> files[] = {
      {"guidelines.csv", guidelines_csv(report)},
      {"guidelines.json", guidelines_json(report)},
      {"guidelines.svg", guidelines_svg(report)},
  };
  for (const auto& [name, text] : files) {
    const std::filesystem::path path = out / name;
    // An empty string means success. A failure stops the loop, and files written before it stay in
    // place.
    if (std::string error = records::write_whole_file(path, text); !error.empty())
      throw app::ToolError(error);
    written.push_back(path);
  }
  return written;
}

}  // namespace kem::guidelines
