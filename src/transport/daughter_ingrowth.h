#pragma once
// Daughter nuclide in-growth (DNIE) correction factors of the 13 built-in decay chains.
#include "deck/slot_table.h"
#include "ground/dimensions.h"

namespace kem {

// Chain number (1..13) headed by the 8-character name (compared on all 8 characters,
// case-sensitively), or 0.
int chain_for_name(const NuclideName& name);

// Sets chain_index of the nuclide slots from their names; every other slot keeps 0.
void assign_chains(SlotTable& slots);

// The factors of chain k at t whole years after a pure parent at time zero, into
// `factors` (input pathway order). A chain number outside 1..13 leaves them untouched.
void chain_ingrowth_factors(int k, int t, Array1<float, kPathways>& factors);

// The factors of slot n at t: 1.0 for all four pathways when the slot heads no chain
// (chain_index 0, or a number outside 1..13), else those of its chain. Nothing is kept: every
// caller, the start-up tables and the years alike, evaluates them where it needs them.
Array1<float, kPathways> slot_ingrowth_factors(int n, int t, const SlotTable& slots);

}  // namespace kem
