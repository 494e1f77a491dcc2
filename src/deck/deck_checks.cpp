#include "deck/deck_checks.h"

#include <string_view>

#include "records/format.h"
#include "run/errors.h"

namespace kem {
namespace {

void write_error(records::OutputUnit& report, std::string_view text) {
  static const records::Format kError("(/,'*** ERROR :***  ',A)");
  report.write(kError, {text});
}

}  // namespace

void check_nuclide_count(records::OutputUnit& report, const DeckValues& v) {
  static const records::Format kInvalidCount("(/,'*** ERROR :***  INVALID NUMBER OF NUCLIDES')");
  if (v.nuclide_count < 1 || v.nuclide_count > kMaxNuclides) {
    report.write(kInvalidCount, {});
    throw FatalStop{};
  }
}

void check_run_length(records::OutputUnit& report, const DeckValues& v) {
  // The per-year arrays hold 10000 years.
  if (v.simulation_years < 2 || v.simulation_years > kMaxYears) {
    write_error(report, "INVALID NUMBER OF SIMULATION YEARS");
    throw FatalStop{};
  }
  if (v.report_interval < 1) {
    write_error(report, "INVALID REPORT INTERVAL");
    throw FatalStop{};
  }
}

void check_radon_group_room(records::OutputUnit& report, int nuclide_count,
                            bool radon_parent_present) {
  if (radon_parent_present && nuclide_count + 6 > kMaxSlots) {
    write_error(report, "TOO MANY NUCLIDES FOR THE RADON GROUP");
    throw FatalStop{};
  }
}

void check_site_values(records::OutputUnit& report, const DeckValues& v, bool radon_group) {
  bool failed = false;
  auto require = [&](bool ok, std::string_view text) {
    if (!ok) {
      write_error(report, text);
      failed = true;
    }
  };
  // Written as "positive" tests so that a value that is not a number fails too.
  require(v.length_parallel > 0.0f, "LENGTH PARALLEL TO AQUIFER MUST BE POSITIVE");
  require(v.porosity_below_waste > 0.0f, "POROSITY BENEATH WASTE MUST BE POSITIVE");
  require(v.annual_precipitation > 0.0f, "ANNUAL PRECIPITATION MUST BE POSITIVE");
  require(v.soil_bulk_density > 0.0f, "SOIL BULK DENSITY MUST BE POSITIVE");
  require(v.outdoor_fraction > 0.0f, "OUTDOOR FRACTION MUST BE POSITIVE");
  require(v.wind_speed > 0.0f, "WIND VELOCITY MUST BE POSITIVE");
  require(v.hydraulic_conductivity > 0.0f, "HYDRAULIC CONDUCTIVITY MUST BE POSITIVE");
  require(v.degree_of_saturation > 0.0f || v.conductivity_below_waste > 0.0f,
          "CONDUCTIVITY BELOW WASTE MUST BE POSITIVE TO DERIVE SATURATION");
  require(v.contamination_width > 0.0f, "WIDTH OF CONTAMINATION MUST BE POSITIVE");
  require(v.groundwater_velocity > 0.0f, "GROUNDWATER VELOCITY MUST BE POSITIVE");
  require(v.aquifer_porosity > 0.0f, "POROSITY OF AQUIFER REGION MUST BE POSITIVE");
  require(v.aquifer_thickness > 0.0f, "AQUIFER THICKNESS MUST BE POSITIVE");
  if (radon_group && v.basement_depth > 0.0f) {
    require(v.crack_width > 0.0f && v.crack_width < 2.0f * v.basement_depth,
            "CRACK WIDTH MUST BE POSITIVE AND BELOW TWICE THE BASEMENT DEPTH");
    require(v.air_exchange_rate > 0.0f, "AIR EXCHANGE RATE MUST BE POSITIVE");
    require(v.basement_floor_area > 0.0f, "BASEMENT FLOOR AREA MUST BE POSITIVE");
    require(v.bottom_layer_porosity > 0.0f, "BOTTOM LAYER POROSITY MUST BE POSITIVE");
  }
  if (failed) throw FatalStop{};
}

}  // namespace kem
