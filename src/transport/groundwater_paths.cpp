/*
 * Works out, for each transport slot, how long activity takes to travel down to the aquifer and on
 * to the boundary well, the local well and the stream, and how much dispersion corrects its decay
 * on the way. Each slot goes from its distribution coefficients to retardations, from these to
 * travel times, and then to correction factors and whole-year delays. The results stay in
 * TransportState, where derive_path_decay_factors reads the delays, so this must run before it.
 * Slots are taken in rising order, and the vertical velocity is carried from one to the next.
 */
#include "transport/groundwater_paths.h"

#include <cstddef>

#include "ground/zero_limit.h"
#include "records/format.h"
#include "records/results_file.h"
#include "transport/path_dispersion.h"

namespace kem {

namespace {

// Fifty half-lives: beyond it a dispersion correction no longer matters.
constexpr float kFiftyHalfLives = 34.65f;
constexpr float kLongestTravelTime = 1.0e9f;  // yr, keeps the whole-year delays in range

// Both bounds must hold. With a decay constant of 0.0231 per year (a half-life of about 30 years)
// the second one ends at 1500 years.
bool dispersion_matters(float travel_time, float limit, float decay_constant) {
  return travel_time <= limit && travel_time <= kFiftyHalfLives / decay_constant;
}

// Whole years, rounded half up; the travel time is first limited so the delay fits. A
// travel time below zero (a negative distance or distribution coefficient on the deck)
// counts as none: a delay below zero would reach arrival years beyond the simulation.
int whole_years(float travel_time) {
  // The negated test also catches a NaN, which becomes the longest travel time and so never
  // reaches the integer cast.
  if (!(travel_time <= kLongestTravelTime)) travel_time = kLongestTravelTime;
  travel_time = non_negative(travel_time);
  // The cast cuts off the fraction, so 2.4 gives 2 and 2.5 gives 3; this rounds properly because
  // the value is no longer negative.
  return static_cast<int>(travel_time + 0.5f);
}

// Zero delays make derive_path_decay_factors give these slots a stream travel decay of 1.
void clear_radon_slot(std::size_t n, SlotTable& slots, TransportState& transport) {
  transport.arrival_spread_step[n] = 0.0f;
  transport.boundary_decay_factor[n] = 0.0f;
  transport.stream_decay_factor[n] = 0.0f;
  transport.boundary_well_delay[n] = 0;
  transport.local_well_delay[n] = 0;
  transport.stream_delay[n] = 0;
  slots.residual_conversion_factor[n] = 0.0f;
}

}  // namespace

void write_initial_transport_table(const DeckValues& deck, const WaterState& water,
                                   SlotTable& slots, TransportState& transport,
                                   records::OutputUnit& report, records::OutputUnit& results) {
  static const records::Format kHeader(
      "(/,30X,'INITIAL CALCULATIONS  ----  ','TRANSPORT TO BOUNDARY WELL',/,/,' NUCLIDE ',"
      "3(5X,'VERTICAL'),1X,3(3X,'HORIZONTAL'),6X,'DDETA',5X,'BREAK THRU  BOUNDARY WELL',/,"
      "12X,'RETARDATION     TIME Y',8X,'DDETA    RETARDATION',5X,'TIME Y',8X,'DDETA',20X,"
      "'TIME Y    TO LOCAL WELL')");
  static const records::Format kRow("(1X,A8,1X,9(2X,1P,E11.4))");
  static const records::Format kRecord("(1P,12(A1,E12.5))");
  static const records::Format kBreakthrough(
      "(/,5X,'RADIONUCLIDE BREAKTHROUGH TIME IS ONLY SLIGHTLY ','GREATER THAN SIMULATION "
      "TIME AND LEADING EDGE OF PULSE ','MAY BE MISSED')");

  const float years = static_cast<float>(deck.simulation_years);
  const float u = deck.groundwater_velocity;
  const float saturation = water.degree_of_saturation;
  // Replaced by a tiny velocity once still water has been met (below), for the slots after.
  float vertical_velocity = water.vertical_water_velocity;
  // The part of the spread step that is the same for each slot; the slot's horizontal retardation
  // multiplies it below.
  const float base_step =
      deck.contaminated_area /
      (static_cast<float>(transport.arrival_spread_count) * deck.length_parallel * u);
  report.context().enter("INITIAL TRANSPORT CALCULATIONS");
  report.write(kHeader, {});

  records::ValueList row;
  records::ValueList record;
  for (int slot = 1; slot <= slots.last_transport_slot(); ++slot) {
    const std::size_t n = static_cast<std::size_t>(slot);
    if (slots.is_radon_slot(slot)) {
      clear_radon_slot(n, slots, transport);
      continue;
    }
    const float lambda = slots.decay_constant[n];

    float vertical_retardation =
        slots.kd[n][3] * deck.density_below_waste / deck.porosity_below_waste + 1.0f;
    // Only the sorption part grows as the pores hold less water: a retardation of 11 at saturation
    // 0.5 becomes 10 / 0.5 + 1 = 21. Saturation 0 is left out because it would divide by zero.
    if (saturation > 0.0f && saturation < 1.0f) {
      vertical_retardation = (vertical_retardation - 1.0f) / saturation + 1.0f;
    }
    // Stands for no arrival: it fails dispersion_matters, so the vertical factor stays 1, and
    // whole_years later cuts it to 1e9.
    float vertical_time = 1.0e20f;
    if (vertical_velocity > 0.0f) {
      vertical_time = deck.waste_to_aquifer_distance * vertical_retardation / vertical_velocity;
    } else {
      // Still water below the waste: no arrival in any simulated time, and a tiny
      // velocity from here on so that no later formula divides by zero.
      vertical_velocity = 1.0e-7f;
    }
    float vertical_factor = 1.0f;
    if (dispersion_matters(vertical_time, years, lambda)) {
      vertical_factor = dispersion_factor(lambda * vertical_retardation,
                                          deck.waste_to_aquifer_distance, vertical_velocity);
    }

    const float horizontal_retardation =
        slots.kd[n][4] * deck.soil_bulk_density / deck.aquifer_porosity + 1.0f;
    const float boundary_time = horizontal_retardation * deck.boundary_well_distance / u;
    transport.arrival_spread_step[n] = base_step * horizontal_retardation;
    float horizontal_factor = 1.0f;
    if (dispersion_matters(boundary_time, years, lambda)) {
      horizontal_factor =
          dispersion_factor(lambda * horizontal_retardation, deck.boundary_well_distance, u);
    }
    // The two legs follow one another, so their corrections multiply. Each is at least 1, and the
    // plain exponential decay is not part of them.
    transport.boundary_decay_factor[n] = horizontal_factor * vertical_factor;

    const float breakthrough_time = boundary_time + vertical_time;
    // For 100 simulated years this catches arrivals after year 100 and before year 110. One such
    // slot is enough, and the message is printed once, below the table.
    if (years < breakthrough_time && breakthrough_time < 1.1f * years) {
      transport.breakthrough_warning = true;
    }
    const float local_time = deck.local_well_distance * horizontal_retardation / u;

    row.clear();
    report.context().row = slots.nuclide_name[n].view();
    row.push(slots.nuclide_name[n].view());
    record.clear();
    // The order must match the columns of kHeader. The results record takes the same nine numbers
    // without the nuclide name.
    for (const float value : {vertical_retardation, vertical_time, vertical_factor,
                              horizontal_retardation, boundary_time, horizontal_factor,
                              transport.boundary_decay_factor[n], breakthrough_time, local_time}) {
      row.push(value);
      record.push_tabbed(value);
    }
    report.write(kRow, row);
    results.write(kRecord, record);

    const float stream_time = deck.well_to_stream_distance * horizontal_retardation / u;
    transport.stream_decay_factor[n] = 1.0f;
    // The stream leg is tested against a fixed 1000 years, not the simulated span.
    if (dispersion_matters(stream_time, 1000.0f, lambda)) {
      transport.stream_decay_factor[n] =
          dispersion_factor(lambda * horizontal_retardation, deck.well_to_stream_distance, u);
    }

    transport.boundary_well_delay[n] = whole_years(breakthrough_time);
    transport.local_well_delay[n] = whole_years(local_time);
    transport.stream_delay[n] = whole_years(stream_time);
  }
  transport.vertical_water_velocity = vertical_velocity;
  if (transport.breakthrough_warning) report.write(kBreakthrough, {});
}

}  // namespace kem
