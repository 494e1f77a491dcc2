/*
 * Prints the start-up values twice: as a labelled block in the report and as one tab-separated
 * record in the results. Nothing is computed here, so the soil loss, water and air values must
 * already be set in the two states.
 */
#include "transport/startup_summary.h"

#include "records/format.h"
#include "records/results_file.h"

namespace kem {

void write_startup_summary(const SlotTable& slots, const WaterState& water,
                           const TransportState& transport, records::OutputUnit& report,
                           records::OutputUnit& results) {
  // The leading slashes set the block off with blank lines; 1P puts one digit before the point, so
  // 0.00123 reads 1.2300E-03.
  static const records::Format kSoilLoss(
      "(/,/,9X,'ANNUAL SOIL LOSS IS     ',1P,E11.4,' KG/M^2, OR',/,9X,"
      "'SURFACE EROSION RATE IS ',E11.4,' M/YR')");
  // No 1P here: by Fortran's rules it would also multiply the F8.4 values by ten.
  static const records::Format kWaterAndAir(
      "(9X,'ANNUAL INFILTRATION THROUGH WASTE IS ',F8.4,' M',/,9X,"
      "'VERTICAL WATER VELOCITY IS           ',F8.4,' M/YR',/,9X,"
      "'OFFSITE PARTICULATE DOWN WIND ATMOSPHERIC ','EXPOSURE IS ',E11.4,"
      "' BQ/M^3 PER BQ/SEC')");
  static const records::Format kGaseous(
      "(9X,'OFFSITE GASEOUS DOWN WIND ATMOSPHERIC ','EXPOSURE IS ',E11.4,"
      "' BQ/M^3 PER BQ/SEC')");
  // Room for twelve tab and value pairs; the record below fills six, and output ends with its last
  // item.
  static const records::Format kRecord("(1P,12(A1,E12.5))");

  report.context().enter("START-UP SUMMARY");
  report.write(kSoilLoss, {transport.annual_soil_loss, transport.surface_erosion_rate});
  report.write(kWaterAndAir, {water.waste_infiltration, transport.vertical_water_velocity,
                              transport.particulate_exposure_factor});
  if (slots.radon_group) report.write(kGaseous, {transport.gaseous_exposure_factor});
  // The gaseous factor is in the record also without a radon group (then 0).
  results.write(kRecord, {records::kTab, transport.annual_soil_loss, records::kTab,
                          transport.surface_erosion_rate, records::kTab, water.waste_infiltration,
                          records::kTab, transport.vertical_water_velocity, records::kTab,
                          transport.particulate_exposure_factor, records::kTab,
                          transport.gaseous_exposure_factor});
}

}  // namespace kem
