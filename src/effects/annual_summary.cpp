// The annual summary of a report year: geometry, water, nuclide transport and the
// onsite and local concentrations, with their results-file records.
#include "effects/annual_summary.h"

#include <algorithm>

#include "exposure/environmental_concentrations.h"
#include "exposure/layer_totals.h"
#include "ground/year_cells.h"
#include "ground/zero_limit.h"
#include "records/format.h"
#include "records/results_file.h"
#include "records/value.h"

namespace kem {

namespace {

using records::Format;
using records::kTab;
using records::ValueList;

}  // namespace

// Each row goes out twice, as a named line in the report and as a nameless record of tabbed values
// in the results file. The results file gets no headings, so only the order tells its records
// apart: the year record, one transport record per nuclide, then the onsite and the local
// concentrations. The state is only read and has to be complete for the year before the call.
void write_annual_summary(const AnnualSummaryParts& state, records::OutputUnit& report,
                          records::OutputUnit& results, int year) {
  static const Format kTitle(
      "(/,/,/,36X,'*****************************',/,36X,'* YEAR ',I5,' ANNUAL SUMMARY "
      "*',/,36X,'*****************************')");
  static const Format kGeometry(
      "(/,25X,'     ACTIVE LAYER DEPTH (m) = ',F10.2,/,25X,'    TOP LAYER THICKNESS (m) = "
      "',F10.2,/,25X,' BOTTOM LAYER THICKNESS (m) = ',F10.2)");
  static const Format kWater(
      "(/,28X,'FAILURE IN TOP LAYER (%) = ',F10.2,/,19X,'MAXIMUM WATER DEPTH IN LAYERS (m) = "
      "',F10.2,/,20X,'VOLUME OF RUNOFF TO STREAM (m^3) = ',1P,E10.2,/,1X,'VOLUME OF WATER "
      "INFILTRATING DOWN TO AQUIFER ',' (m^3) = ',E10.2,/,1X,'             VOLUME OF WATER "
      "OVERFLOWING SITE',' (m^3) = ',E10.2)");
  static const Format kTransportHeading(
      "(/,/,36X,'NUCLIDE TRANSPORT INFORMATION',/,36X,'-----------------------------',/,/,' "
      "NUCLIDE     AMOUNT IN    AMOUNT IN    AMOUNT IN  ','    SITE         SITE       AMOUNT "
      "AT    AMOUNT AT',/,13X,' ACT LYR      LAYER 1      LAYER 2     OVERFLOW','     DRAINAGE "
      "   ONSITE WELL  LOCAL WELL     RUNOFF',/,5X,8(11X,'BQ'))");
  static const Format kYearRecord("(A1,I5,1P,8(A1,E12.5))");
  // Room for ten values, though the tables pass eight, five or four: under the Fortran format
  // rules, output ends at the first value field with nothing left to print.
  static const Format kLine("(1X,A8,10(2X,1P,E11.3))");
  static const Format kRecord("(8(A1,1P,E12.5))");
  static const Format kOnsiteHeading(
      "(/,/,33X,'ONSITE ENVIRONMENTAL CONCENTRATIONS',/,33X,'-----------------------------------"
      "',/,/,' NUCLIDE      SURFACE',8X,'PORE',3X,3X,'ATMOSPHERE   WELL WATER     STREAM',/,12X,"
      "' SOIL CONC    WATER CONC',5X,'ONSITE',8X,'CONC      WATER CONC',/,14X,' BQ/KG',7X,"
      "'BQ/M**3',3(6X,'BQ/M**3'))");
  static const Format kLocalHeading(
      "(/,/,28X,'LOCAL POPULATION ENVIRONMENTAL CONCENTRATIONS',/,28X,'-----------------------"
      "----------------------',/,/,' NUCLIDE      SURFACE',5X,'ATMOSPHERE   WELL WATER ','    "
      "STREAM',/,12X,' SOIL CONC',3X,' CONCENTRAT',4X,'  CONC      WATER CONC',/,14X,'BQ/KG',8X,"
      "'BQ/M**3',2(6X,'BQ/M**3'))");

  const SlotTable& slots = state.slots;
  const LayerGeometry& g = state.layers.geometry;
  const WaterState& water = state.water;
  const TransportState& transport = state.transport;
  const ReleaseState& release = state.release;
  const ConcentrationState& c = state.concentrations;
  const float runoff_volume = state.runoff_volume;
  const float failure_percent = water.cap_failure_this_year * 100.0f;

  records::WriteContext& context = report.context();
  context.enter("ANNUAL SUMMARY");
  report.write(kTitle, {year});
  report.write(kGeometry, {g.active_soil_depth, g.top_layer_thickness, g.bottom_layer_thickness});
  report.write(kWater, {failure_percent, water.waste_water_depth, runoff_volume,
                        water.aquifer_water_volume, water.overflow_volume});
  report.write(kTransportHeading, {});
  results.write(kYearRecord, {kTab, year, kTab, g.active_soil_depth, kTab, g.top_layer_thickness,
                              kTab, g.bottom_layer_thickness, kTab, failure_percent, kTab,
                              water.waste_water_depth, kTab, runoff_volume, kTab,
                              water.aquifer_water_volume, kTab, water.overflow_volume});

  const bool well_water_to_stream = boundary_water_reaches_stream(state.deck, transport);
  ValueList line;
  ValueList record;
  // One row of a table: the slot's name and its values, in the report and the results file.
  auto row = [&](int n, std::initializer_list<float> values) {
    // Both lists are shared by all rows; without the clearing, a row would repeat the values of
    // the rows before it.
    line.clear();
    record.clear();
    context.row = slots.nuclide_name[n].view();
    line.push(slots.nuclide_name[n].view());
    for (float v : values) {
      line.push(v);
      record.push_tabbed(v);
    }
    report.write(kLine, line);
    results.write(kRecord, record);
  };
  context.enter("NUCLIDE TRANSPORT INFORMATION");
  for (int n = 1; n <= slots.last_nuclide_slot(); ++n) {
    // Overflow has its own column, so it is taken out of the stream input, and so is the boundary
    // well's amount when that water reaches the stream. With an input of 10, an overflow of 2 and
    // 5 at the well, the runoff is 3, or 8 if the well water does not reach the stream.
    float runoff = release.stream_input_onsite[n] - release.site_overflow[n];
    const float at_boundary_well = year_cell(release.aquifer_arrival[n], year);
    if (well_water_to_stream) runoff = runoff - at_boundary_well;
    // Subtracting nearly equal floats can leave a small negative remainder, which must not be
    // printed as runoff.
    runoff = non_negative(runoff);
    // The local well shows the aquifer arrival of an earlier year, set back by both delays: year
    // 100 with delays of 30 and 50 reads year 20. Widening the year first keeps large delays from
    // overflowing an int.
    const long long local_year = static_cast<long long>(year) - transport.boundary_well_delay[n] -
                                 transport.local_well_delay[n];
    // Years count from 1, so at 0 or less nothing has arrived yet and no cell is looked up.
    const float at_local_well =
        local_year > 0 ? year_cell(release.aquifer_arrival[n], local_year) : 0.0f;
    row(n, {active_layer_total(state.layers, n), top_layer_total(state.layers, n),
            bottom_layer_total(state.layers, n), release.site_overflow[n],
            release.leached_to_aquifer[n], at_boundary_well, at_local_well, runoff});
  }

  // The concentration tables list the nuclide slots and the last slot.
  auto reported = [&](int n) { return slots.is_nuclide_slot(n) || n == slots.last_slot(); };

  context.enter("ONSITE ENVIRONMENTAL CONCENTRATIONS");
  report.write(kOnsiteHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    // With three nuclides and a radon group, slots 1 to 3 and 9 get a row and the radon slots 4 to
    // 8 are passed over.
    if (!reported(n)) continue;
    row(n, {c.surface_soil_conc[n], release.pore_water_conc[n], c.onsite_air_conc[n],
            c.onsite_well_conc[n], c.onsite_stream_conc[n]});
  }
  context.enter("LOCAL POPULATION ENVIRONMENTAL CONCENTRATIONS");
  report.write(kLocalHeading, {});
  for (int n = 1; n <= slots.last_slot(); ++n) {
    if (!reported(n)) continue;
    // There is no pore water column here, so these records hold four values where the onsite ones
    // hold five.
    row(n, {state.intakes.local_soil_conc[n], c.local_air_conc[n], c.local_well_conc[n],
            c.local_stream_conc[n]});
  }
}

}  // namespace kem
