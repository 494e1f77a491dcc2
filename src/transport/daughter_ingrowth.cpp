/*
 * Gives, for a nuclide heading a built-in decay chain, the factors by which its daughters raise
 * the risk of the parent alone, one factor per pathway. assign_chains matches the slot names to
 * the chain table once and stores the numbers; slot_ingrowth_factors reads them, so it depends on
 * that step. chain_ingrowth_factors then evaluates the closed solution of the decay equations,
 * adding one daughter after another to a start value of 1. The parts that do not depend on time
 * come from a table built at the first call and shared by all later ones.
 */
#include "transport/daughter_ingrowth.h"

#include <array>
#include <cmath>
#include <string_view>

namespace kem {

namespace {

// Within a chain the decay constants must all differ, because the solution divides by their
// differences.
struct ChainMember {
  double decay_constant;              // 1/yr, the single-precision value widened
  std::array<float, kPathways> risk;  // ingestion, inhalation, air immersion, ground surface
};

struct Chain {
  std::string_view parent;  // 8 characters, blank-padded
  int members;
  std::array<ChainMember, 4> member;
};

// The decay constants are written as float literals so that each is the single-precision
// value widened to double, as the report's digits expect.
constexpr double lam(float v) {
  return static_cast<double>(v);
}

constexpr ChainMember kAm243{lam(9.39e-05f), {7.36e-09f, 8.89e-07f, 2.43e-09f, 6.21e-11f}};
constexpr ChainMember kPu239{lam(2.87e-05f), {7.12e-09f, 6.82e-07f, 3.83e-12f, 2.89e-13f}};
constexpr ChainMember kU235{lam(9.85e-10f), {7.53e-10f, 3.33e-07f, 8.29e-09f, 1.84e-10f}};
constexpr ChainMember kCm244{lam(0.0383f), {4.66e-09f, 5.7e-07f, 3.04e-12f, 5.8e-13f}};
constexpr ChainMember kPu240{lam(0.000106f), {7.11e-09f, 6.81e-07f, 3.26e-12f, 5.86e-13f}};
constexpr ChainMember kU236{lam(2.96e-08f), {6.99e-10f, 3.39e-07f, 5.12e-12f, 5.47e-13f}};
constexpr ChainMember kTh232{lam(4.93e-11f), {5.61e-10f, 4.73e-07f, 8.51e-12f, 5.31e-13f}};
constexpr ChainMember kPu238{lam(0.0079f), {6.64e-09f, 6.76e-07f, 3.32e-12f, 6.11e-13f}};
constexpr ChainMember kU234{lam(2.83e-06f), {7.38e-10f, 3.58e-07f, 6.72e-12f, 6.12e-13f}};
constexpr ChainMember kTh230{lam(9e-06f), {6.39e-10f, 4.22e-07f, 1.88e-11f, 7.72e-13f}};
constexpr ChainMember kRa226{lam(0.000433f), {5.26e-09f, 6.62e-08f, 3.71e-10f, 8.21e-12f}};
constexpr ChainMember kPb210{lam(0.0311f), {1.46e-08f, 3.59e-08f, 5.49e-11f, 2.41e-12f}};
constexpr ChainMember kPu241{lam(0.0481f), {1.19e-10f, 6.55e-09f, 0.0f, 0.0f}};
constexpr ChainMember kAm241{lam(0.0016f), {7.39e-09f, 8.96e-07f, 8.46e-10f, 2.61e-11f}};
constexpr ChainMember kNp237{lam(3.24e-07f), {6.65e-09f, 8.04e-07f, 1.13e-09f, 3.05e-11f}};
constexpr ChainMember kPu242{lam(1.84e-06f), {6.76e-09f, 6.47e-07f, 2.78e-12f, 4.86e-13f}};
constexpr ChainMember kU238{lam(1.55e-10f), {7.31e-10f, 3.19e-07f, 4.36e-12f, 4.81e-13f}};
constexpr ChainMember kNone{0.0, {0.0f, 0.0f, 0.0f, 0.0f}};

// Row k is chain k; row 0 is filler, so chain number 0 can mean "no chain". A chain holds at most
// four members, and its count must match the filled places, since kNone entries have a decay
// constant of 0.
const std::array<Chain, kChains + 1> kChainTable{{
    {"", 0, {kNone, kNone, kNone, kNone}},
    {"AM-243  ", 3, {kAm243, kPu239, kU235, kNone}},
    {"PU-239  ", 2, {kPu239, kU235, kNone, kNone}},
    {"CM-244  ", 4, {kCm244, kPu240, kU236, kTh232}},
    {"PU-240  ", 3, {kPu240, kU236, kTh232, kNone}},
    {"U-236   ", 2, {kU236, kTh232, kNone, kNone}},
    {"PU-238  ", 4, {kPu238, kU234, kTh230, kRa226}},
    {"U-234   ", 4, {kU234, kTh230, kRa226, kPb210}},
    {"TH-230  ", 3, {kTh230, kRa226, kPb210, kNone}},
    {"RA-226  ", 2, {kRa226, kPb210, kNone, kNone}},
    {"PU-241  ", 3, {kPu241, kAm241, kNp237, kNone}},
    {"AM-241  ", 2, {kAm241, kNp237, kNone, kNone}},
    {"PU-242  ", 4, {kPu242, kU238, kU234, kTh230}},  // straight from U-238 to U-234
    {"U-238   ", 4, {kU238, kU234, kTh230, kRa226}},
}};

// The exponents (lambda1 - lambda_i) t are limited above only: a parent that dies out
// before its daughter would otherwise give an unbounded ratio.
double limited_exp(double x) {
  // For PU-241 and AM-241 the exponent is 0.0465 t, so the limit takes hold from year 1076. Large
  // negative exponents need no limit, as they just run towards 0.
  return std::exp(x >= 50.0 ? 50.0 : x);
}

}  // namespace

int chain_for_name(const NuclideName& name) {
  for (int k = 1; k <= kChains; ++k) {
    if (name.view() == kChainTable[static_cast<std::size_t>(k)].parent) return k;
  }
  return 0;
}

void assign_chains(SlotTable& slots) {
  for (int n = 1; n <= slots.last_nuclide_slot(); ++n) {
    // A name without a chain writes 0, so a repeated call leaves no earlier number behind.
    slots.chain_index[static_cast<std::size_t>(n)] =
        chain_for_name(slots.nuclide_name[static_cast<std::size_t>(n)]);
  }
}

namespace {

// What a chain's factors take from its decay constants and risks alone, the same at every
// time: formed once, with the operations of the factors' formulas in their order.
struct ChainTerms {
  double c1_2, c1_3, c1_4;             // 1/(l2-l1), then divided by (l3-l1) and (l4-l1)
  double d12, d32, d13_23, d42, d43;   // l1-l2, l3-l2, (l1-l3)(l2-l3), l4-l2, l4-l3
  double d14_24_34;                    // (l1-l4)(l2-l4)(l3-l4)
  std::array<double, kPathways> r2{};  // b l2 / a
  std::array<double, kPathways> r3{};  // c l2 l3 / a
  std::array<double, kPathways> r4{};  // d l2 l3 l4 / a
};

// Short chains are worked out to the fourth member as well. With two members l3 and l4 are both 0,
// so d43 and d14_24_34 are 0 too; chain_ingrowth_factors returns before it would divide by them.
ChainTerms chain_terms(const Chain& chain) {
  const double l1 = chain.member[0].decay_constant;
  const double l2 = chain.member[1].decay_constant;
  const double l3 = chain.member[2].decay_constant;
  const double l4 = chain.member[3].decay_constant;
  const auto& a = chain.member[0].risk;
  const auto& b = chain.member[1].risk;
  const auto& c = chain.member[2].risk;
  const auto& d = chain.member[3].risk;
  ChainTerms terms{};
  terms.c1_2 = 1.0 / (l2 - l1);
  terms.c1_3 = terms.c1_2 / (l3 - l1);
  terms.c1_4 = terms.c1_3 / (l4 - l1);
  terms.d12 = l1 - l2;
  terms.d32 = l3 - l2;
  terms.d13_23 = (l1 - l3) * (l2 - l3);
  terms.d42 = l4 - l2;
  terms.d43 = l4 - l3;
  terms.d14_24_34 = (l1 - l4) * (l2 - l4) * (l3 - l4);
  for (std::size_t j = 0; j < kPathways; ++j) {
    // PU-241 has no air immersion or ground surface risk, so no ratio to the parent exists there.
    // The terms stay 0 and the factor for that pathway stays 1.
    if (a[j] == 0.0f) continue;
    const double aj = static_cast<double>(a[j]);
    terms.r2[j] = static_cast<double>(b[j]) * l2 / aj;
    terms.r3[j] = static_cast<double>(c[j]) * l2 * l3 / aj;
    terms.r4[j] = static_cast<double>(d[j]) * l2 * l3 * l4 / aj;
  }
  return terms;
}

const std::array<ChainTerms, kChains + 1>& all_chain_terms() {
  // Built once, on the first call, by the initialisation of a function-local static; row 0 keeps
  // its zeros.
  static const std::array<ChainTerms, kChains + 1> table = [] {
    std::array<ChainTerms, kChains + 1> t{};
    for (int k = 1; k <= kChains; ++k)
      t[static_cast<std::size_t>(k)] = chain_terms(kChainTable[static_cast<std::size_t>(k)]);
    return t;
  }();
  return table;
}

}  // namespace

void chain_ingrowth_factors(int k, int t, Array1<float, kPathways>& factors) {
  if (k < 1 || k > kChains) return;
  const Chain& chain = kChainTable[static_cast<std::size_t>(k)];
  const ChainTerms& terms = all_chain_terms()[static_cast<std::size_t>(k)];
  const double l1 = chain.member[0].decay_constant;
  const double l2 = chain.member[1].decay_constant;
  const double l3 = chain.member[2].decay_constant;
  const double l4 = chain.member[3].decay_constant;
  const auto& a = chain.member[0].risk;
  const double td = static_cast<double>(t);

  // The caller's array is 1-based and the risk arrays are 0-based, hence the j + 1 below.
  for (int j = 1; j <= kPathways; ++j) factors[static_cast<std::size_t>(j)] = 1.0f;

  double c1 = terms.c1_2;
  // c1 + c2, times l2, is the activity of the first daughter per unit of parent activity at time
  // t. For PU-241 after 10 years it is -21.51 + 34.24 = 12.73; times the ingestion term 0.0994
  // this adds about 1.265, so the factor stands at 2.265 before NP-237 is added.
  double c2 = limited_exp((l1 - l2) * td) / terms.d12;
  for (std::size_t j = 0; j < kPathways; ++j) {
    if (a[j] == 0.0f) continue;
    // The sum has to be formed in double: for U-238 at one year, two values near 353376 cancel to
    // about 1, while single precision is spaced 0.03 apart there.
    const double term = (c2 + c1) * terms.r2[j];
    factors[j + 1] += static_cast<float>(term);
  }
  if (chain.members == 2) return;

  c1 = terms.c1_3;
  // c2 is carried on from the step before and only gains the next divisor, as c3 does further
  // down, so the blocks must run in this order.
  c2 = c2 / terms.d32;
  double c3 = limited_exp((l1 - l3) * td) / terms.d13_23;
  for (std::size_t j = 0; j < kPathways; ++j) {
    if (a[j] == 0.0f) continue;
    const double term = (c3 + c2 + c1) * terms.r3[j];
    factors[j + 1] += static_cast<float>(term);
  }
  if (chain.members == 3) return;

  c1 = terms.c1_4;
  c2 = c2 / terms.d42;
  c3 = c3 / terms.d43;
  const double c4 = limited_exp((l1 - l4) * td) / terms.d14_24_34;
  for (std::size_t j = 0; j < kPathways; ++j) {
    if (a[j] == 0.0f) continue;
    const double term = (c4 + c3 + c2 + c1) * terms.r4[j];
    factors[j + 1] += static_cast<float>(term);
  }
}

Array1<float, kPathways> slot_ingrowth_factors(int n, int t, const SlotTable& slots) {
  Array1<float, kPathways> factors{};
  // Needed because chain_ingrowth_factors leaves the array untouched when the slot has no chain.
  for (int j = 1; j <= kPathways; ++j) factors[static_cast<std::size_t>(j)] = 1.0f;
  chain_ingrowth_factors(slots.chain_index[static_cast<std::size_t>(n)], t, factors);
  return factors;
}

}  // namespace kem
