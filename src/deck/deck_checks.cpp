/*
 * Tests deck values in stages and turns failures into report lines followed by a fatal stop. The
 * count, run-length and radon-room checks each stop at their first failure, while
 * check_deck_values gathers the site problems and the field-domain problems and stops once for all
 * of them. Every stop goes through stop_on_problems, which returns only when its list is empty, so
 * code after a check can rely on the tested range.
 */
#include "deck/deck_checks.h"

#include <string_view>
#include <utility>

#include "deck/field_domains.h"
#include "records/errors.h"
#include "records/report_errors.h"

namespace kem {
namespace {

DeckProblem run_wide_problem(std::string_view field, std::string_view text) {
  return field_problem(deck_field(field), std::string(text));
}

}  // namespace

void stop_on_problems(records::OutputUnit& report, std::vector<DeckProblem> problems,
                      std::vector<DeckProblem>* kept) {
  if (problems.empty()) return;
  // The stop's reason is the first error line; the others follow it in the report.
  int first_line = 0;
  // All lines are written before the throw, so one run reports every problem in the list.
  for (const DeckProblem& problem : problems) {
    const int line = records::write_error_line(report, problem.text);
    if (first_line == 0) first_line = line;
  }
  // Copied out before the throw, because nothing after it runs.
  if (kept != nullptr) kept->insert(kept->end(), problems.begin(), problems.end());
  throw FatalStop(FatalStop::kDefaultMessage, problems.front().text, first_line);
}

void check_nuclide_count(records::OutputUnit& report, const DeckValues& v,
                         std::vector<DeckProblem>* kept) {
  if (v.nuclide_count < 1 || v.nuclide_count > kMaxNuclides)
    stop_on_problems(report, {run_wide_problem("nuclide_count", "INVALID NUMBER OF NUCLIDES")},
                     kept);
}

void check_run_length(records::OutputUnit& report, const DeckValues& v,
                      std::vector<DeckProblem>* kept) {
  // The per-year arrays hold 10000 years.
  if (v.simulation_years < 2 || v.simulation_years > kMaxYears)
    stop_on_problems(
        report, {run_wide_problem("simulation_years", "INVALID NUMBER OF SIMULATION YEARS")}, kept);
  if (v.report_interval < 1)
    stop_on_problems(report, {run_wide_problem("report_interval", "INVALID REPORT INTERVAL")},
                     kept);
}

void check_radon_group_room(records::OutputUnit& report, int nuclide_count,
                            bool radon_parent_present, std::vector<DeckProblem>* kept) {
  // The radon group takes six further slots: with a parent, 40 nuclides fill exactly 46 and pass,
  // while 41 would need 47 and stop.
  if (radon_parent_present && nuclide_count + 6 > kMaxSlots)
    stop_on_problems(
        report, {run_wide_problem("nuclide_count", "TOO MANY NUCLIDES FOR THE RADON GROUP")}, kept);
}

// Adds one problem for each failed test and never stops the run itself, so the caller can join
// other problems to the list.
std::vector<DeckProblem> site_value_problems(const DeckValues& v, bool radon_group) {
  std::vector<DeckProblem> problems;
  auto require = [&](bool ok, std::string_view field, std::string_view text) {
    if (!ok) problems.push_back(run_wide_problem(field, text));
  };
  // Written as "positive" tests so that a value that is not a number fails too.
  require(v.length_parallel > 0.0f, "length_parallel",
          "LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE");
  require(v.porosity_below_waste > 0.0f, "porosity_below_waste",
          "POROSITY BENEATH WASTE MUST BE POSITIVE");
  require(v.annual_precipitation > 0.0f, "annual_precipitation",
          "ANNUAL PRECIPITATION MUST BE POSITIVE");
  require(v.soil_bulk_density > 0.0f, "soil_bulk_density", "SOIL BULK DENSITY MUST BE POSITIVE");
  require(v.outdoor_fraction > 0.0f, "outdoor_fraction", "OUTDOOR FRACTION MUST BE POSITIVE");
  require(v.wind_speed > 0.0f, "wind_speed", "WIND VELOCITY MUST BE POSITIVE");
  require(v.hydraulic_conductivity > 0.0f, "hydraulic_conductivity",
          "HYDRAULIC CONDUCTIVITY MUST BE POSITIVE");
  // A positive degree_of_saturation passes whatever the conductivity; otherwise the conductivity
  // must be positive, because saturation is then derived from it.
  require(v.degree_of_saturation > 0.0f || v.conductivity_below_waste > 0.0f,
          "conductivity_below_waste",
          "CONDUCTIVITY BELOW WASTE MUST BE POSITIVE TO DERIVE SATURATION");
  require(v.contamination_width > 0.0f, "contamination_width",
          "WIDTH OF CONTAMINATION MUST BE POSITIVE");
  require(v.groundwater_velocity > 0.0f, "groundwater_velocity",
          "GROUNDWATER VELOCITY MUST BE POSITIVE");
  require(v.aquifer_porosity > 0.0f, "aquifer_porosity",
          "POROSITY OF AQUIFER REGION MUST BE POSITIVE");
  require(v.aquifer_thickness > 0.0f, "aquifer_thickness", "AQUIFER THICKNESS MUST BE POSITIVE");
  // The four values below are tested only for a radon group with a basement of positive depth.
  if (radon_group && v.basement_depth > 0.0f) {
    // With a basement_depth of 2 the crack width must lie strictly between 0 and 4; both ends
    // fail.
    require(v.crack_width > 0.0f && v.crack_width < 2.0f * v.basement_depth, "crack_width",
            "CRACK WIDTH MUST BE POSITIVE AND BELOW TWICE THE BASEMENT DEPTH");
    require(v.air_exchange_rate > 0.0f, "air_exchange_rate", "AIR EXCHANGE RATE MUST BE POSITIVE");
    require(v.basement_floor_area > 0.0f, "basement_floor_area",
            "BASEMENT FLOOR AREA MUST BE POSITIVE");
    require(v.bottom_layer_porosity > 0.0f, "bottom_layer_porosity",
            "BOTTOM LAYER POROSITY MUST BE POSITIVE");
  }
  return problems;
}

void check_deck_values(records::OutputUnit& report, const DeckValues& v, bool radon_group,
                       std::span<const std::string> deck_lines, std::vector<DeckProblem>* kept) {
  std::vector<DeckProblem> problems = site_value_problems(v, radon_group);
  // The deck lines are read again field by field; application_years above zero selects application
  // mode for this reading.
  const std::vector<FieldReading> readings =
      read_checked_fields(deck_lines, v.nuclide_count, v.application_years > 0);
  const std::vector<DeckProblem> domain = field_domain_problems(readings, problems);
  // Site problems stay ahead of domain problems, so when both exist the fatal stop gives a site
  // problem as its reason.
  problems.insert(problems.end(), domain.begin(), domain.end());
  stop_on_problems(report, std::move(problems), kept);
}

}  // namespace kem
