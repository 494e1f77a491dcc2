#pragma once
// Radon from its five parents: the Ra-226 grown in from each parent's inventory, the
// radon flux out of the ground and through a basement floor, the indoor concentration,
// and the report-year block.
#include "deck/deck_values.h"
#include "deck/layers.h"
#include "deck/slot_table.h"
#include "ground/concentration_state.h"
#include "ground/running_sums.h"
#include "records/output_unit.h"
#include "transport/release_state.h"

namespace kem {

// Ra-226 activity grown in after t years from a pure parent m (1 RA-226, 2 TH-230,
// 3 U-234, 4 PU-238, 5 U-238) of activity a0; 0 for any other m.
float radium_ingrowth(int m, float a0, float t);

// Radon flux (Bq/m^2/s) through the top of a source layer of thickness lw under a cover
// of thickness lc: c the source's Ra-226 (Bq/m^3), e the emanation coefficient, lambda
// the radon decay constant (1/s), pw and pc the porosities and mw and mc the moisture
// terms of source and cover.
float radon_flux(float lw, float lc, float c, float e, float lambda, float pw, float pc, float mw,
                 float mc);

// Outdoor surface flux (Bq/m^2/s) of radon slot n in `year`; sets
// atmospheric_release_rate(n). `cap_failure` is the cap's failed fraction of the year.
float outdoor_radon_release(int n, float degree_of_saturation, int year, float cap_failure,
                            const DeckValues& deck, const SlotTable& slots, const Layers& layers,
                            ReleaseState& release);

struct IndoorRadon {
  float diffusive_flux = 0.0f;  //!< Bq/m^2/s through the floor
  float advective_flow = 0.0f;  //!< Bq/s with the soil gas through the crack
};

// Radon entering the basement from radon slot n in `year`; sets basement_conc(n)
// (Bq/m^3) and adds it to basement_conc_sum(n).
IndoorRadon indoor_radon(int n, float hydraulic_conductivity, float degree_of_saturation, int year,
                         const DeckValues& deck, const SlotTable& slots, const Layers& layers,
                         ConcentrationState& concentrations, RunningSums& sums);

// The radon block of a report year and its four results-file records.
void write_radon_results(float flux_total, float diffusive_total, float advective_total,
                         float indoor_total, float indoor_fraction, records::OutputUnit& report,
                         records::OutputUnit& results);

}  // namespace kem
