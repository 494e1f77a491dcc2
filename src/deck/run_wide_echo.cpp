/*
 * Prints the run-wide values back into the report, section by section, as labelled lines with
 * units. Each function pairs Fortran-style formats with lists of values; the formats are static,
 * so they are built once, and DeckValues is only read. Values are matched to the format by
 * position, so the text and the list must change together. The values shown are those held at the
 * time of the call, including replaced and derived ones, so the readers and derivations should
 * have run before. Two headings are printed by the section before their own, which ties those
 * functions to a fixed order.
 */
#include "deck/run_wide_echo.h"

#include <string_view>

#include "records/format.h"

namespace kem {
namespace {

// Views the whole array with its trailing blanks; there is no terminator to look for. The view
// borrows from the array and must not outlive it.
template <std::size_t n>
std::string_view text(const std::array<char, n>& chars) {
  return {chars.data(), chars.size()};
}

}  // namespace

void write_title_block(records::OutputUnit& report, const DeckValues& v) {
  // The 20A4 of the heading gets no values: the title follows on its own record.
  static const records::Format kHeading(
      "(/,/,25X,'LODRIX-NUV-KEM - A MODEL FOR PREDICTING THE',' HEALTH EFFECTS RESULTING "
      "FROM ',/,45X,'RADIONUCLIDE-CONTAMINATED SOIL SITES',/,/,20X,20A4)");
  // The literal blank takes column 1, so the 80 characters of the title start in column 2.
  static const records::Format kTitle("(' ',A80)");
  report.write(kHeading, {});
  report.write(kTitle, {text(v.run_title)});
}

// The location is the label chosen by read_control_cards, so it prints as blanks when
// climate_option lies outside 1 to 5.
void write_control_heading(records::OutputUnit& report, const DeckValues& v) {
  static const records::Format kHeading(
      "(/,/,5X,'*** CONTROL INFORMATION ***',/,9X,'THE CONTAMINATED SITE IS LOCATED AT ',"
      "A48)");
  report.write(kHeading, {text(v.site_location)});
}

void write_control_echo(records::OutputUnit& report, const DeckValues& v) {
  static const records::Format kRun(
      "(9X,'THE SIMULATION WILL RUN FOR ',I5,' YEARS AND',' WILL INCLUDE',I3,' NUCLIDES')");
  static const records::Format kLeaching("(9X,'LEACHING OPTION NUMBER',I2,' WILL BE USED')");
  // The years and fractions do not alternate: the second sentence gives the fraction before its
  // year, so the list below runs start year, start fraction, end fraction, end year.
  static const records::Format kCapFailure(
      "(9X,'IN YEAR ',I5,', ',F4.2,' OF THE CAP WILL BE',' ASSUMED TO FAIL',/,9X,'THIS WILL "
      "CONTINUE',' UNTIL ',F4.2,' HAS FAILED IN YEAR ',I5,/,9X,'CAP MAY ALSO FAIL BY SURFACE "
      "EROSION')");
  static const records::Format kConductivity(
      "(9X,'HYDRAULIC CONDUCTIVITY WILL BE USED TO CALCULATE ','VERTICAL WATER VELOCITY')");
  // F4.0 has room for exactly "100.", the point included, so a fraction of 1 just fits once it is
  // turned into a percentage.
  static const records::Format kFromWell(
      "(9X,F4.0,'% OF IRRIGATION WATER WILL BE GOTTEN FROM WELL',/,9X,F4.0,'% OF DRINKING "
      "WATER FOR ANIMALS WILL BE',' GOTTEN FROM WELL',/,9X,F4.0,'% OF DRINKING WATER FOR "
      "HUMANS WILL',' BE GOTTEN FROM WELL')");
  static const records::Format kFromStream(
      "(9X,F4.0,'% OF IRRIGATION WATER WILL BE GOTTEN FROM STREAM',/,9X,F4.0,'% OF DRINKING "
      "WATER FOR ANIMALS WILL BE ','GOTTEN FROM STREAM',/,9X,F4.0,'% OF DRINKING WATER FOR "
      "HUMANS WILL',' BE GOTTEN FROM STREAM')");
  report.write(kRun, {v.simulation_years, v.nuclide_count});
  report.write(kLeaching, {v.leaching_option});
  // The comparison is strict, so equal years, such as 0 and 0, print nothing about cap failure.
  if (v.failure_start_year < v.failure_end_year)
    report.write(kCapFailure, {v.failure_start_year, v.failure_start_fraction,
                               v.failure_end_fraction, v.failure_end_year});
  // Printed for every run, with no option tested.
  report.write(kConductivity, {});
  // The deck holds fractions and the text speaks of percent: 0.25 prints as 25.
  report.write(kFromWell, {100.0f * v.irrigation_from_well, 100.0f * v.animal_water_from_well,
                           100.0f * v.drinking_from_well});
  report.write(kFromStream, {100.0f * v.irrigation_from_stream, 100.0f * v.animal_water_from_stream,
                             100.0f * v.drinking_from_stream});
}

void write_site_echo(records::OutputUnit& report, const DeckValues& v) {
  static const records::Format kHeading("(/,/,5X,'*** SITE INFORMATION ***')");
  // The scale factor 1P stays in force for the rest of the format, so all three numbers have one
  // digit before the point: 5000 prints as 5.0000E+03.
  static const records::Format kArea(
      "(9X,'AREA OF CONTAMINATION IS',23X,1P,E11.4,' M^2',/,9X,'LENGTH OF CONTAMINATION "
      "PARALLEL TO AQUIFER IS ',E11.4,' M',/,9X,'CONTAMINATION EXTENDS TO A DEPTH OF',12X,"
      "E11.4,' M')");
  static const records::Format kLayerEcho(
      "(9X,'TOP LAYER THICKNESS IS',28X,F8.2,' M',/,9X,'BOTTOM LAYER POROSITY IS',26X,F8.2,/,"
      "9X,'DENSITY OF BOTTOM LAYER IS',24X,F8.2,' G/CC')");
  static const records::Format kInfiltration(
      "(9X,'ANNUAL INFILTRATION FRACTION FOR THE WATERSHED',' IS',11X,F7.4)");
  report.write(kHeading, {});
  // In application mode the layers are the plough layer and are not shown.
  if (v.application_years < 1) {
    // Area and depth are the products and sums formed in read_site_cards, not card items.
    report.write(kArea, {v.contaminated_area, v.length_parallel, v.contamination_depth});
    report.write(kLayerEcho,
                 {v.input_top_layer_thickness, v.bottom_layer_porosity, v.bottom_layer_density});
  }
  // Stands outside the condition because the watershed fraction applies in both modes.
  report.write(kInfiltration, {v.watershed_infiltration_fraction});
}

void write_aquifer_echo(records::OutputUnit& report, const DeckValues& v) {
  // Adjacent string literals join into one format, so the blank that ends the first piece here
  // belongs to the printed ' M/Y'. Watch such blanks when a line is broken anew.
  static const records::Format kVelocity(
      "(/,/,5X,'*** AQUIFER INFORMATION ***',/,9X,'GROUNDWATER VELOCITY IS',31X,F10.3,' "
      "M/Y')");
  // The vertical velocity and gradient are derived values; no card gives them.
  static const records::Format kVertical(
      "(9X,'WASTE-TO-AQUIFER DISTANCE IS',30X,F6.1,' M',/,9X,'VERTICAL WATER VELOCITY IS',"
      "28X,F10.3,' M/Y',/,9X,'VERTICAL HYDRAULIC GRADIENT IS',28X,F6.2)");
  static const records::Format kDistances(
      "(9X,'DISTANCE TO BOUNDARY WELL FROM CENTER OF WASTE IS',9X,F8.2,' M',/,9X,'DISTANCE "
      "TO LOCAL POPULATION WELL FROM EDGE OF W','ASTE IS ',F8.2,' M',/,9X,'POPULATION WELL "
      "TO STREAM DISTANCE IS',19X,F8.2,' M')");
  static const records::Format kThickness(
      "(9X,'AQUIFER THICKNESS IS',36X,F8.2,' M',/,9X,'AQUIFER DISPERSION ANGLE IS',29X,F8.4,"
      "' RADIANS')");
  // 0P before the density is needed: a scale factor left at 1 multiplies an F field by ten, so 1.6
  // would print as 16.000. The conductivity in E8.2 fills its field exactly, as in 1.00E+01.
  static const records::Format kBelowWaste(
      "(9X,'POROSITY OF AQUIFER REGION IS',27X,F8.5,/,9X,'POROSITY BENEATH WASTE IS',31X,"
      "F8.5,/,9X,'HYDRAULIC CONDUCTIVITY BELOW WASTE IS',19X,1P,E8.2,' M/YR',/,9X,'DENSITY "
      "BELOW WASTE IS',35X,0P,F7.3,' G/CC')");
  report.write(kVelocity, {v.groundwater_velocity});
  report.write(kVertical,
               {v.waste_to_aquifer_distance, v.vertical_water_velocity, v.vertical_gradient});
  // This follows the wording of the format, not card 16, which gives the stream distance before
  // the local well distance.
  report.write(kDistances,
               {v.boundary_well_distance, v.local_well_distance, v.well_to_stream_distance});
  report.write(kThickness, {v.aquifer_thickness, v.aquifer_dispersion_angle});
  // The density shows the replacement for a zero only if derive_surface_water_values has run
  // before.
  report.write(kBelowWaste, {v.aquifer_porosity, v.porosity_below_waste, v.conductivity_below_waste,
                             v.density_below_waste});
}

void write_atmosphere_echo(records::OutputUnit& report, const DeckValues& v) {
  static const records::Format kHeading("(/,/,5X,'*** ATMOSPHERIC INFORMATION ***')");
  static const records::Format kFall("(9X,'VELOCITY OF GRAVITATIONAL FALL IS ',F7.3,' M/S')");
  static const records::Format kWind("(9X,'WIND VELOCITY IS ',F7.3,' M/S')");
  static const records::Format kDeposition("(9X,'DEPOSITION VELOCITY IS ',F6.2,' M/S')");
  static const records::Format kTowardPopulation(
      "(9X,'FRACTION OF TIME WIND BLOWS TOWARD POPULATION IS',F10.6)");
  // The group repeats three times, a gap and a number each. There is no 1P here, so 0.0001 prints
  // as 0.1000E-03, unlike the other E fields of this report section.
  static const records::Format kResuspension("(9X,'RESUSPENSION FACTOR PARAMETERS ',3(5X,E11.4))");
  // The scale factor acts on the loading only; the two I5 years are not affected by it.
  static const records::Format kDust(
      "(9X,'THE DUST LOADING FOR ONSITE RESIDENT DUE TO ','MECHANICAL DISTURBANCE WILL BE ',"
      "1P,E11.4,' G/M^3',/,9X,'MECHANICAL DISTURBANCE OCCURS FROM YEAR ',I5,' TO YEAR ',I5)");
  report.write(kHeading, {});
  report.write(kFall, {v.gravitational_fall_velocity});
  report.write(kWind, {v.wind_speed});
  report.write(kDeposition, {v.deposition_velocity});
  report.write(kTowardPopulation, {v.wind_toward_population_fraction});
  // Elements 1 to 3, the ones read_atmosphere_cards fills.
  report.write(kResuspension, {v.resuspension_parameters[1], v.resuspension_parameters[2],
                               v.resuspension_parameters[3]});
  // The dust loading applies after the residence starts and to the end of the run.
  report.write(kDust, {v.mechanical_dust_loading, v.residence_start_year + 1, v.simulation_years});
}

// The active soil depth comes from the layer geometry and not from DeckValues, hence the extra
// parameter. It is the depth after the 0.1 m replacement in read_surface_cards.
void write_surface_echo(records::OutputUnit& report, const DeckValues& v,
                        const LayerGeometry& geometry) {
  static const records::Format kHeading("(/,/,5X,'*** SURFACE INFORMATION ***')");
  // The labels are padded to 15 characters so that the numbers line up; the cover factor prints
  // under the label TOP LAYER.
  static const records::Format kSoilLoss(
      "(9X,'PARAMETERS FOR UNIVERSAL SOIL LOSS EQUATION',/,' ',15X,'RAINFALL       ',F8.2,/,"
      "' ',15X,'ERODIBILITY    ',F8.2,/,' ',15X,'STEEPNESS-SLOPE',F8.2,/,' ',15X,'TOP LAYER  "
      "    ',F8.2,/,' ',15X,'EROSION CONTROL',F8.2,/,' ',15X,'DELIVERY RATIO ',F8.2)");
  static const records::Format kSoil(
      "(9X,'SOIL POROSITY IS     ',F8.5,/,9X,'SOIL BULK DENSITY IS ',F8.5,' G/CC')");
  static const records::Format kRunoff(
      "(9X,'RUNOFF FRACTION FROM TOP LAYER IS    ',F8.5,/,9X,'RUNOFF FRACTION FROM NATURAL "
      "SOIL IS ',F8.5)");
  static const records::Format kPrecipitation(
      "(9X,'THE DEEP INFILTRATION FRACTION IS  ',F8.5,/,9X,'THE INPUT ANNUAL PRECIPITATION "
      "IS  ',F8.5)");
  // 0P ends the scaling of the stream flow; without it a depth of 0.10 m would print as 1.00.
  static const records::Format kStream(
      "(9X,'STREAM FLOW RATE IS',13X,1P,E11.4,' M^3/YR',/,9X,'ACTIVE SOIL DEPTH IS          "
      "     ',0P,F8.2,' M')");
  static const records::Format kAirHeading("(/,/,5X,'*** AIR-FOODCHAIN INFORMATION ***')");
  report.write(kHeading, {});
  report.write(kSoilLoss, {v.usle_rainfall, v.usle_erodibility, v.usle_slope_factor,
                           v.usle_cover_factor, v.usle_control_factor, v.sediment_delivery_ratio});
  report.write(kSoil, {v.soil_porosity, v.soil_bulk_density});
  // These are the bounded fractions once derive_surface_water_values has run, so they can be lower
  // than those on card 22.
  report.write(kRunoff, {v.runoff_fraction_top, v.runoff_fraction_natural});
  // The deep infiltration fraction comes first here, the reverse of its place on card 22.
  report.write(kPrecipitation, {v.deep_infiltration_fraction, v.annual_precipitation});
  report.write(kStream, {v.stream_flow_rate, geometry.active_soil_depth});
  // Opens the section whose values write_air_food_chain_echo prints, so that call has to come
  // next.
  report.write(kAirHeading, {});
}

// Prints the values of cards 23 to 25 in three records lists, under the heading already written by
// write_surface_echo. The unused items of cards 24 and 25 are not shown.
void write_air_food_chain_echo(records::OutputUnit& report, const DeckValues& v) {
  // The weathering constant has four decimals because small rates would vanish with two: 0.0021
  // would print as 0.00.
  static const records::Format kProductivity(
      "(9X,'AGRICULTURAL PRODUCTIVITY FOR GRASS',F10.2,' KG/M**2',/,9X,'AGRICULTURAL "
      "PRODUCTIVITY FOR VEGETATION',F10.2,' KG/M**2',/,9X,'SURFACE DENSITY FOR SOIL ',F10.2,"
      "' KG/M**2',/,9X,'WEATHER DECAY CONSTANT',F10.4,' 1/HOURS',/,9X,'PERIOD PASTURE GRASS "
      "EXPOSURE GROWING SEASON',F10.2,' HOURS',/,9X,'PERIOD CROP/VEGETATION EXPOSURE GROWING "
      "SEASON',F10.2,' HOURS',/,9X,'DEPTH TO MAXIMUM ROOT DENSITY ',F10.4,' METERS')");
  static const records::Format kHoldups(
      "(9X,'PERIOD BETWEEN HARVEST PASTURE GRASS AND ','INGESTION BY ANIMAL',F10.2,' HOURS',"
      "/,9X,'PERIOD BETWEEN STORED FEED AND INGESTION ','BY ANIMAL',F10.2,' HOURS',/,9X,"
      "'PERIOD BETWEEN HARVEST LEAFY VEGETABLES AND ','INGESTION BY ONSITE INDIVIDUAL',F10.2,"
      "' HOURS',/,9X,'PERIOD BETWEEN HARVEST PRODUCE AND INGESTION BY ','ONSITE INDIVIDUAL',"
      "F10.2,' HOURS',/,9X,'FRACTION OF YEAR ANIMALS GRAZE ON PASTURE',F10.2,/,9X,'FRACTION "
      "OF DAILY FEED THAT IS FRESH GRASS',F10.2,/,9X,'AMOUNT OF FEED CONSUMED BY CATTLE',"
      "F10.2,' KG')");
  static const records::Format kAnimals(
      "(9X,'AMOUNT OF FEED CONSUMED BY GOATS',F10.2,' KG',/,9X,'TRANSPORT TIME "
      "FEED-MILL-RECEPTOR FOR ONSITE ','INDIVIDUAL',F10.2,' HOURS',/,9X,'TIME FROM SLAUGHTER "
      "OF MEAT TO CONSUMPTION',F10.2,' HOURS',/,9X,'ABSOLUTE HUMIDITY OF THE ATMOSPHERE',"
      "F10.2,' G/M**3',/,9X,'FRACTIONAL EQUILIBRIUM RATIO FOR C-14',F10.2)");
  static const records::Format kWaterHeading("(/,/,5X,'*** WATER-FOODCHAIN INFORMATION ***')");
  // The third value, the soil surface density, is derived in read_surface_cards; the others come
  // from card 23.
  report.write(kProductivity, {v.grass_productivity, v.vegetation_productivity,
                               v.soil_surface_density, v.weathering_constant,
                               v.grass_exposure_period, v.crop_exposure_period, v.root_depth});
  // The feed amounts are split over two formats: cattle close this one and goats open the next.
  report.write(kHoldups, {v.pasture_holdup, v.stored_feed_holdup, v.leafy_holdup, v.produce_holdup,
                          v.grazing_fraction, v.fresh_feed_fraction, v.cattle_feed});
  report.write(kAnimals, {v.goat_feed, v.feed_to_receptor_time, v.slaughter_time,
                          v.absolute_humidity, v.c14_equilibrium_ratio});
  // Heading for write_water_food_chain_echo, which prints none of its own and so must follow.
  report.write(kWaterHeading, {});
}

void write_water_food_chain_echo(records::OutputUnit& report, const DeckValues& v) {
  // The irrigation rate has three decimals where the other values have two, so that a rate such as
  // 0.015 stays readable.
  static const records::Format kWater(
      "(9X,'FRACTION OF YEAR CROPS ARE IRRIGATED',F10.2,/,9X,'IRRIGATION RATE ',F10.3,' "
      "L/(M**2-H)',/,9X,'AMOUNT OF WATER CONSUMED BY COWS ',F10.2,' L/D',/,9X,'AMOUNT OF "
      "WATER CONSUMED BY GOATS ',F10.2,' L/D',/,9X,'AMOUNT OF WATER CONSUMED BY BEEF CATTLE "
      "',F10.2,' L/D')");
  report.write(kWater,
               {v.irrigated_fraction, v.irrigation_rate, v.cow_water, v.goat_water, v.beef_water});
}

void write_intake_echo(records::OutputUnit& report, const DeckValues& v) {
  // A doubled quote inside a quoted text prints as one, so COW''S appears as COW'S. The
  // populations use F10.0 and print without decimals.
  static const records::Format kIntakes(
      "(/,/,5X,'*** HUMAN INGESTION AND INHALATION RATE',' INFORMATION ***',/,9X,'ANNUAL "
      "INTAKE OF LEAFY VEG            ',F8.2,' KG/YR',/,9X,'ANNUAL INTAKE OF PRODUCE          "
      "    ',F8.2,' KG/YR',/,9X,'ANNUAL INTAKE OF COW''S MILK           ',F8.2,' L/YR',/,9X,"
      "'ANNUAL INTAKE OF GOAT''S MILK          ',F8.2,' L/YR',/,9X,'ANNUAL INTAKE OF MEAT    "
      "             ',F8.2,' KG/YR',/,9X,'ANNUAL INTAKE OF DRINKING WATER       ',F8.2,' "
      "L/YR',/,9X,'ANNUAL INTAKE OF FISH                 ',F8.2,' KG/YR',/,9X,'ANNUAL INTAKE "
      "OF SOIL                 ',F8.2,' KG/YR',/,9X,'ANNUAL INHALATION RATE OF AIR         ',"
      "F8.2,' M^3/YR',/,9X,'THE ONSITE RESIDENT POPULATION IS ',F10.0,/,9X,'THE OFFSITE "
      "LOCAL POPULATION IS   ',F10.0)");
  // The eight intakes of card 27, then the first three items of card 28; the dispersion items of
  // that card are not printed here.
  report.write(kIntakes,
               {v.leafy_vegetable_intake, v.produce_intake, v.cow_milk_intake, v.goat_milk_intake,
                v.meat_intake, v.drinking_water_intake, v.fish_intake, v.soil_intake,
                v.inhalation_rate, v.onsite_population, v.local_population});
}

// Needs no deck values. The second record sets the units under the column names by counted blanks,
// so a change of width in one record has to be matched in the other.
void write_nuclide_heading(records::OutputUnit& report) {
  static const records::Format kHeading(
      "(/,/,/,5X,'*** NUCLIDE INFORMATION ***',/,/,' NUCLIDE   AMT IN WASTE  DECAY CONST   "
      "SOLUBILITY',/,16X,'BQ',11X,'1/Y',10X,'MG/L')");
  report.write(kHeading, {});
}

}  // namespace kem
