/*
 * Fills the slot table and the layers from the nuclide blocks of the deck and echoes them as
 * tables. The deck is read strictly forward, so the steps of read_nuclide_cards follow the card
 * order: block A for all nuclides, then B, then C. Block A also decides whether the radon group
 * exists; its slots are appended before block C, whose loop runs over slot_count and gives them
 * built-in factors instead of cards. The inventory table has to be written before the split
 * changes the layers, and the value checks run once the last card is in.
 */
#include "deck/nuclide_cards.h"

#include <array>
#include <string>

#include "deck/active_layer_split.h"
#include "deck/deck_checks.h"
#include "records/format.h"

namespace kem {
namespace {

using records::Format;
using records::Target;

// The name takes columns 1-8 and the reals ten columns each from column 11, so the third real
// stands in columns 31-40. Cards with fewer than seven values share this format, since reading
// ends with the last target. The static object is built once, on the first call.
const Format& name_and_reals() {
  static const Format format("(A8,2X,7F10.0)");
  return format;
}

// named_input_error recognises a deck that ends early by the opening words of this text; change
// them in both places or the card is no longer named.
std::string missing(std::string_view cards, int n) {
  return "the deck ends before the " + std::string(cards) + " of nuclide " + std::to_string(n);
}

// The target points into the name's own characters, so reading a card overwrites the name in
// place.
Target name_target(NuclideName& name) {
  return Target(name.chars.data(), name.chars.size());
}

// Block A, one card per nuclide: the inventories (or the application rate) and the
// radon parents. Returns whether a radon parent is on the deck.
bool read_inventory_cards(records::InputUnit& deck, const DeckValues& values, SlotTable& slots,
                          Layers& layers) {
  const bool application_mode = values.application_years > 0;
  bool radon_parent = false;
  for (int n = 1; n <= slots.nuclide_count; ++n) {
    NuclideName& name = slots.nuclide_name[n];
    const std::string what = missing("inventory card", n);
    if (application_mode) {
      float& rate = slots.application_rate[n];
      deck.read_required(name_and_reals(), {name_target(name), rate}, what);
      // The yearly rate stands in for the inventory: it is placed in the top layer as absorbing
      // material and is also the nuclide's total. A rate of 100 gives 100 in both.
      layers.absorbing_inventory[kTop][n] = rate;
      layers.total_inventory[n] = rate;
    } else {
      float& abs_top = layers.absorbing_inventory[kTop][n];
      float& abs_bottom = layers.absorbing_inventory[kBottom][n];
      float& sol_top = layers.solidified_inventory[kTop][n];
      float& sol_bottom = layers.solidified_inventory[kBottom][n];
      float& met_top = layers.metal_inventory[kTop][n];
      float& met_bottom = layers.metal_inventory[kBottom][n];
      // The targets follow the columns of the card: top and bottom layer for absorbing, solidified
      // and metal waste in turn. They refer to the layer cells themselves, so the card fills the
      // layers directly.
      deck.read_required(
          name_and_reals(),
          {name_target(name), abs_top, abs_bottom, sol_top, sol_bottom, met_top, met_bottom}, what);
      // Summed from the values as read, before split_active_layer moves anything between layers.
      layers.total_inventory[n] =
          abs_top + abs_bottom + sol_top + sol_bottom + met_top + met_bottom;
    }
    // When two slots carry the same parent, the later one counts.
    if (const int k = radon_parent_index(name); k != 0) {
      // The slot is found from the name on the block A card; names on later cards do not change
      // it.
      slots.radon_parent_slot[k] = n;
      radon_parent = true;
    }
  }
  return radon_parent;
}

// Slots N+1..N+5 (one per parent) and the radon total slot N+6. Everything not set here
// keeps its entry value 0.
void set_up_radon_group(SlotTable& slots, Layers& layers) {
  const int first = slots.nuclide_count + 1;
  slots.radon_group = true;
  // With 3 nuclides the parents' radon slots are 4 to 8 and the total slot is 9, so slot_count
  // becomes 9. Loops up to nuclide_count leave these slots out, loops up to slot_count include
  // them.
  slots.slot_count = slots.nuclide_count + 6;
  for (int n = first; n <= slots.slot_count; ++n) {
    slots.nuclide_name[n].assign(kRadonName);
    for (int layer = 1; layer <= kLayers; ++layer) {
      layers.absorbing_inventory[layer][n] = 0.0f;
      layers.solidified_inventory[layer][n] = 0.0f;
      layers.metal_inventory[layer][n] = 0.0f;
    }
    layers.total_inventory[n] = 0.0f;
    // All six slots decay with the one radon constant, whichever parents the deck holds.
    slots.decay_constant[n] = slots.radon_decay_constant;
    slots.solubility[n] = 0.0f;
    slots.kd[n].fill(0.0f);
    slots.air_retention[n] = 0.0f;
    slots.water_retention[n] = 0.0f;
    slots.soil_to_leafy_transfer[n] = 0.0f;
    slots.soil_to_reproductive_transfer[n] = 0.0f;
    slots.cow_milk_transfer[n] = 0.0f;
    slots.goat_milk_transfer[n] = 0.0f;
    slots.meat_transfer[n] = 0.0f;
  }
}

// Block B, three cards per nuclide, each nuclide followed by its row of the table.
void read_property_cards(records::InputUnit& deck, records::OutputUnit& report, SlotTable& slots,
                         const Layers& layers) {
  static const Format kFirstCard("(8A1,2X,7F10.0)");
  static const Format kRow("(1X,A8,3X,4(1P,E11.4,2X))");
  for (int n = 1; n <= slots.nuclide_count; ++n) {
    const std::string what = missing("property cards", n);
    // The name of card B1, character by character, gives the mass number.
    std::array<char, 8>& c = slots.nuclide_name_chars[n].chars;
    // Same columns as name_and_reals, but the name is split into eight one-character targets. It
    // goes to nuclide_name_chars and leaves nuclide_name as block A gave it.
    deck.read_required(kFirstCard,
                       {Target(&c[0], 1), Target(&c[1], 1), Target(&c[2], 1), Target(&c[3], 1),
                        Target(&c[4], 1), Target(&c[5], 1), Target(&c[6], 1), Target(&c[7], 1),
                        slots.decay_constant[n], slots.solubility[n], slots.air_retention[n],
                        slots.water_retention[n], slots.residual_conversion_factor[n]},
                       what);
    NuclideName& name = slots.nuclide_name[n];
    auto& kd = slots.kd[n];
    // This card and the next both write nuclide_name again, so the row below shows the name from
    // the third property card.
    deck.read_required(name_and_reals(), {name_target(name), kd[1], kd[2], kd[3], kd[4]}, what);
    deck.read_required(
        name_and_reals(),
        {name_target(name), slots.soil_to_leafy_transfer[n], slots.soil_to_reproductive_transfer[n],
         slots.cow_milk_transfer[n], slots.goat_milk_transfer[n], slots.meat_transfer[n],
         slots.water_fish_transfer[n]},
        what);
    report.write(kRow, {name.view(), layers.total_inventory[n], slots.decay_constant[n],
                        slots.solubility[n]});
  }
}

void write_inventory_table(records::OutputUnit& report, const DeckValues& values,
                           const SlotTable& slots, const Layers& layers) {
  // The heading names four columns although six follow.
  static const Format kInventoryHeading(
      "(/,/,17X,'WASTE STREAM INVENTORIES  (Bq)',/,/,11X,2('   ABS.MATL. '),2('   "
      "SOLIDIFIED'),/,' NUCLIDE',2(6X,'LAYER 1',6X,'LAYER 2'))");
  static const Format kApplicationHeading(
      "(/,/,2X,'ANNUAL AGRICULTURAL APPLICATION RATE (Bq/yr) FOR ',I5,' YEARS',/,/,' "
      "NUCLIDE',6X,'SURFACE')");
  static const Format kRow("(1X,A8,8(2X,1P,E11.2))");
  // In application mode the rate is the one value per nuclide, so a single column is written and
  // the layer table is left out.
  if (values.application_years > 0) {
    report.write(kApplicationHeading, {values.application_years});
    for (int n = 1; n <= slots.nuclide_count; ++n)
      report.write(kRow, {slots.nuclide_name[n].view(), slots.application_rate[n]});
    return;
  }
  report.write(kInventoryHeading, {});
  for (int n = 1; n <= slots.nuclide_count; ++n)
    report.write(kRow,
                 {slots.nuclide_name[n].view(), layers.absorbing_inventory[kTop][n],
                  layers.absorbing_inventory[kBottom][n], layers.solidified_inventory[kTop][n],
                  layers.solidified_inventory[kBottom][n], layers.metal_inventory[kTop][n],
                  layers.metal_inventory[kBottom][n]});
}

// Block C, four cards per nuclide; the radon slots take the built-in factors. The
// ground-surface factors are converted from per Bq/kg to per Bq/m^2 and second.
void read_risk_cards(records::InputUnit& deck, const DeckValues& values, SlotTable& slots) {
  // The values stand in columns 12-22, 25-35, 38-48 and 51-61, not in the ten-column grid of the
  // other blocks. By Fortran's rules, 1P divides an input number without an exponent by 10: 5.0 is
  // read as 0.5, but 5.0E+00 as 5.
  static const Format kRiskCard("(A8,3X,4(1P,E11.4,2X))");
  for (int n = 1; n <= slots.slot_count; ++n) {
    const bool nuclide = slots.is_nuclide_slot(n);
    // Radon slots read no card, so they need no text for a deck that ends early.
    const std::string what = nuclide ? missing("risk cards", n) : std::string();
    for (int e = 1; e <= kEffects; ++e) {
      auto& risk = slots.risk_factor[n][e];
      if (nuclide) {
        deck.read_required(kRiskCard,
                           {name_target(slots.nuclide_name[n]), risk[1], risk[2], risk[3], risk[4]},
                           what);
        // Density times 1000 turns g/cm^3 into kg/m^3, and 3.1536e7 is the seconds in 365 days.
        // With a density of 1.6 the factor is divided by 1600 and then by 3.1536e7, about 1.98e-11
        // of the card's number. From here on risk[4] no longer equals what the deck says.
        risk[4] = risk[4] / (values.soil_bulk_density * 1000.0f) / 3.1536e7f;
      } else {
        // Only the second and third factors apply to radon; the first and fourth are set to zero
        // so that those ways of exposure add nothing.
        risk[1] = 0.0f;
        risk[2] = slots.radon_risk_factors[e][2];
        risk[3] = slots.radon_risk_factors[e][3];
        risk[4] = 0.0f;
      }
    }
    // The fourth card comes after the cards of all effects and uses their format with two values;
    // reading it inside the loop would put the deck out of step.
    if (nuclide)
      deck.read_required(kRiskCard,
                         {name_target(slots.nuclide_name[n]), slots.shallow_exposure_coefficient[n],
                          slots.deep_exposure_coefficient[n]},
                         what);
  }
}

void write_coefficient_tables(records::OutputUnit& report, const DeckValues& values,
                              const SlotTable& slots) {
  static const Format kKdHeading(
      "(/,/,/,15X,'DISTRIBUTION COEFFICIENTS  ML/G',/,/,' "
      "NUCLIDE',6X,'SURFACE',7X,'WASTE',7X,'VERTICAL',5X,'AQUIFER')");
  // Room for eight values, but output ends with the list, so the same format serves the four
  // coefficients here and the eight transfer values below. 1P puts one digit before the point:
  // 0.35 prints as 3.50E-01.
  static const Format kRow("(1X,A8,8(2X,1P,E11.2))");
  static const Format kThreeFractions(
      "(/,' ABSORBING WASTE RELEASE FRACTION        : ',1P,E11.2,/,' SOLIDIFIED WASTE "
      "RELEASE FRACTION       : ',E11.2,/,' ACTIVATED METALS WASTE RELEASE FRACTION : "
      "',E11.2)");
  static const Format kTwoFractions(
      "(/,' SOLIDIFIED WASTE RELEASE FRACTION       : ',1P,E11.2,/,' ACTIVATED METALS WASTE "
      "RELEASE FRACTION : ',E11.2)");
  static const Format kTransferHeading(
      "(/,/,/,' NUCLIDE',5X,'RETENTION',4X,'RETENTION',1X,6(2X,'TRANS COEFF'),/,13X,'FROM "
      "AIR',5X,'FROM WATER',2X,'SOIL-V CROP',2X,'SOIL-R CROP',1X,'VEG-COW MILK',1X,'VEG-GOAT "
      "MILK',2X,'VEG-MEAT',5X,'WATER-FISH',/,68X,'D/L',10X,'D/L',10X,'D/KG',10X,'L/KG')");

  report.write(kKdHeading, {});
  for (int n = 1; n <= slots.nuclide_count; ++n) {
    const auto& kd = slots.kd[n];
    report.write(kRow, {slots.nuclide_name[n].view(), kd[1], kd[2], kd[3], kd[4]});
  }
  // The release fraction of absorbing waste is shown only for option 3, the model that works with
  // release fractions; the sorption models show the other two.
  if (values.leaching_option == 3)
    report.write(kThreeFractions,
                 {values.absorbing_release_fraction, values.solidified_release_fraction,
                  values.metal_release_fraction});
  else
    report.write(kTwoFractions,
                 {values.solidified_release_fraction, values.metal_release_fraction});
  report.write(kTransferHeading, {});
  for (int n = 1; n <= slots.nuclide_count; ++n)
    report.write(kRow,
                 {slots.nuclide_name[n].view(), slots.air_retention[n], slots.water_retention[n],
                  slots.soil_to_leafy_transfer[n], slots.soil_to_reproductive_transfer[n],
                  slots.cow_milk_transfer[n], slots.goat_milk_transfer[n], slots.meat_transfer[n],
                  slots.water_fish_transfer[n]});
}

}  // namespace

int radon_parent_index(const NuclideName& name) {
  // Counts from 1 so that 0 can mean "no parent"; the name table itself starts at 0, hence k - 1.
  for (int k = 1; k <= kRadonParents; ++k)
    if (name == kRadonParentNames[static_cast<std::size_t>(k - 1)]) return k;
  return 0;
}

void read_nuclide_cards(records::InputUnit& deck, records::OutputUnit& report,
                        const DeckValues& values, SlotTable& slots, Layers& layers,
                        std::vector<DeckProblem>* kept) {
  const bool radon_parent = read_inventory_cards(deck, values, slots, layers);
  // Has to come before set_up_radon_group, which writes six slots beyond the last nuclide.
  check_radon_group_room(report, slots.nuclide_count, radon_parent, kept);
  if (radon_parent) set_up_radon_group(slots, layers);

  read_property_cards(deck, report, slots, layers);
  write_inventory_table(report, values, slots, layers);
  // The table above shows the inventories as read; the split comes after it.
  split_active_layer(values, slots.nuclide_count, layers);
  read_risk_cards(deck, values, slots);
  // The checks are handed the deck's lines because the slot table no longer holds every number as
  // given: the ground-surface factors have been converted.
  check_deck_values(report, values, slots.radon_group, deck.lines(), kept);

  write_coefficient_tables(report, values, slots);
}

}  // namespace kem
