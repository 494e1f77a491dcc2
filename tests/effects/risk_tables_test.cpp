#include "effects/risk_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "effects/effects_fixture.h"
#include "effects/health_effects.h"
#include "effects/report_year.h"

namespace kem {
namespace {

using test::fields_of;
using test::make_effects_state;
using test::records_of;

std::vector<std::string> names(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back("N-" + std::to_string(i));
  return out;
}

// Fatal and genetic effects by ingestion and ground surface for every nuclide.
void give_effects(ModelState& s) {
  for (int n = 1; n <= s.slots.nuclide_count; ++n) {
    for (int card = 1; card <= kEffects; ++card) {
      s.slots.risk_factor[n][card][kInputIngestion] = 1.0e-6f;
      s.slots.risk_factor[n][card][kInputGroundSurface] = 1.0e-9f;
    }
    s.intakes.collective_ingestion[n] = static_cast<float>(n);
    s.intakes.collective_external_exposure[n] = 100.0f;
  }
}

TEST(RiskTables, RecordsPerCall) {
  struct Case {
    int line;
    bool radon;
    int flag;
    std::size_t records;
  };
  const Case cases[] = {
      {__LINE__, false, 1, 3},
      {__LINE__, true, 1, 3},
      {__LINE__, false, 0, 40},
      {__LINE__, true, 0, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = c.radon ? make_effects_state(names(3), {1, 0, 2}) : make_effects_state(names(3));
    give_effects(*s);
    records::OutputUnit report;
    records::OutputUnit results;
    health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, c.flag);
    // Three nuclides and a total fit one line per record.
    const auto records = records_of(results.buffer());
    EXPECT_EQ(records.size(), c.records);
  }
}

TEST(RiskTables, ReportYearRecordsArePathwaysAndPerNuclideGenetic) {
  auto s = make_effects_state(names(2));
  give_effects(*s);
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 1);
  const auto records = records_of(results.buffer());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(fields_of(records[0]).size(), 7u);
  EXPECT_EQ(fields_of(records[1]).size(), 7u);
  const auto genetic = fields_of(records[2]);
  ASSERT_EQ(genetic.size(), 3u);
  // E12.5 keeps six digits.
  const double genetic_1 = static_cast<double>(s->effects.nuclide_genetic[1]);
  const double genetic_all = static_cast<double>(s->effects.all_pathway_genetic);
  EXPECT_NEAR(genetic[0], genetic_1, 5e-6 * genetic_1);
  EXPECT_NEAR(genetic[2], genetic_all, 5e-6 * genetic_all);
  EXPECT_EQ(report.buffer().find("NUCLIDE RISK SUMMARY"), std::string::npos);
}

TEST(RiskTables, PercentOfTotalRowsHaveNoTotalColumn) {
  auto s = make_effects_state(names(3));
  give_effects(*s);
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  const auto lines = records_of(report.buffer());
  int rows = 0;
  for (const std::string& l : lines) {
    if (l.rfind("  % OF TOTAL", 0) != 0) continue;
    ++rows;
    // The label's 26 columns, then three fields of ten.
    EXPECT_EQ(l.size(), 26u + 3u * 10u) << l;
  }
  EXPECT_EQ(rows, 2);
  // The last record of each table: the shares of the total, three values.
  const auto records = records_of(results.buffer());
  ASSERT_EQ(records.size(), 40u);
  EXPECT_EQ(fields_of(records[2 + 2 + 17]).size(), 3u);
  EXPECT_EQ(fields_of(records[39]).size(), 3u);
  EXPECT_EQ(fields_of(records[38]).size(), 4u);
}

TEST(RiskTables, ZeroDivisorsAreWrittenAsZero) {
  // No effects at all: every percentage divides by zero.
  auto s = make_effects_state(names(2), {1});
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  for (const std::string& r : records_of(results.buffer())) {
    for (double v : fields_of(r)) EXPECT_EQ(v, 0.0) << r;
  }
  const std::string& text = report.buffer();
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  EXPECT_EQ(text.find("Inf"), std::string::npos);
  EXPECT_EQ(text.find('*' + std::string("*********")), std::string::npos);
}

// Nuclide 1 with a ground-surface effect only, nuclide 2 with none: every percentage
// whose divisor is zero (no internal effect at all, nuclide 2's own total) is 0, while
// the others are shares as usual. The genetic table follows the same rows.
TEST(RiskTables, ZeroDivisorsBesideNonZeroOnesAreWrittenAsZero) {
  auto s = make_effects_state(names(2));
  s->slots.risk_factor[1][kFatalCard][kInputGroundSurface] = 2.0f;
  s->slots.risk_factor[1][kGeneticCard][kInputGroundSurface] = 2.0f;
  s->intakes.collective_external_exposure[1] = 1.0f;
  s->intakes.collective_external_exposure[2] = 1.0f;
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  const auto r = records_of(results.buffer());
  ASSERT_EQ(r.size(), 40u);
  const double genetic = static_cast<double>(2.0f * 30.0f * 0.014133f);
  struct Row {
    int line;
    std::vector<double> fatal;  // the genetic row alike, with the genetic effect for 2
  };
  // Ingestion, % internal, % all; inhalation, % internal, % all; air immersion,
  // % external, % all; ground surface, % external, % all; internal, % of all; external,
  // % of all; total; % of total.
  const Row rows[] = {
      {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},
      {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},
      {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},
      {__LINE__, {2, 0, 2}},     {__LINE__, {100, 0, 100}}, {__LINE__, {100, 0, 100}},
      {__LINE__, {0, 0, 0}},     {__LINE__, {0, 0, 0}},     {__LINE__, {2, 0, 2}},
      {__LINE__, {100, 0, 100}}, {__LINE__, {2, 0, 2}},     {__LINE__, {100, 0}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << rows[i].line << ", record " << 4 + i);
    EXPECT_EQ(fields_of(r[4 + i]), rows[i].fatal);
    std::vector<double> g = rows[i].fatal;
    for (double& v : g)
      if (v == 2.0) v = genetic;
    const auto got = fields_of(r[4 + 18 + i]);
    ASSERT_EQ(got.size(), g.size());
    for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(got[k], g[k], 1e-5 * (1.0 + g[k]));
  }
  EXPECT_EQ(report.buffer().find("NaN"), std::string::npos);
}

TEST(RiskTables, PercentagesOfInternalExternalAndAll) {
  // One nuclide, ingestion 3 and inhalation 1; air immersion 1 and ground surface 3.
  auto s = make_effects_state(names(1));
  s->slots.risk_factor[1][kFatalCard] = {0.0f, 3.0f, 1.0f, 1.0f, 3.0f};
  s->intakes.collective_air_conc[1] = 1.0f;
  s->intakes.collective_external_exposure[1] = 1.0f;
  s->intakes.collective_ingestion[1] = 1.0f;
  s->intakes.collective_inhalation[1] = 1.0f;
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  const auto r = records_of(results.buffer());
  // Fatal table from record 4: ingestion, % internal, % all; inhalation, % internal,
  // % all; air, % external, % all; ground, % external, % all; internal; % internal of
  // all; external; % external of all; total; % of total.
  const std::vector<std::vector<double>> expected = {
      {3, 3}, {75, 75}, {37.5, 37.5}, {1, 1},   {25, 25}, {12.5, 12.5},
      {1, 1}, {25, 25}, {12.5, 12.5}, {3, 3},   {75, 75}, {37.5, 37.5},
      {4, 4}, {50, 50}, {4, 4},       {50, 50}, {8, 8},   {100}};
  ASSERT_GE(r.size(), 4u + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fields_of(r[4 + i]), expected[i]);
  }
}

TEST(RiskTables, RowsOfMoreThanTenNuclidesContinue) {
  auto s = make_effects_state(names(12));
  give_effects(*s);
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  const auto lines = records_of(report.buffer());
  bool seen = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind(" - INGESTION", 0) != 0) continue;
    seen = true;
    EXPECT_EQ(lines[i].size(), 26u + 10u * 10u);
    // Nuclides 11 and 12 and the total on the next line, after 26 blanks.
    EXPECT_EQ(lines[i + 1].size(), 26u + 3u * 10u);
    EXPECT_EQ(lines[i + 1].substr(0, 26), std::string(26, ' '));
    EXPECT_NE(lines[i + 1][26 + 2], ' ');
  }
  EXPECT_TRUE(seen);
  // A record of 13 values: 10 pairs, then 3 on the next line.
  const auto records = records_of(results.buffer());
  EXPECT_EQ(records.size(), 2u + 2u * 2u + 2u * 18u * 2u);
  EXPECT_EQ(fields_of(records[2]).size(), 10u);
  EXPECT_EQ(fields_of(records[3]).size(), 3u);
}

TEST(RiskTables, RadonRowOnlyForParentsWithInhalation) {
  // Parent 2 (TH-230) in slot 1 with inhalation; parent 3 (U-234) in slot 2 without.
  auto s = make_effects_state({"TH-230  ", "U-234   ", "CO-60   "}, {0, 1, 2});
  s->slots.risk_factor[1][kFatalCard][kInputInhalation] = 1.0f;
  s->intakes.collective_inhalation[1] = 1.0f;
  s->intakes.collective_inhalation[3 + 2] = 1.0e6f;  // radon of TH-230: 1.16
  records::OutputUnit report;
  records::OutputUnit results;
  health_effects_summary(s->slots, s->deck, s->intakes, s->effects, report, results, 0);
  const auto r = records_of(results.buffer());
  ASSERT_EQ(r.size(), 42u);
  // Nuclide summary radon row: share of slot 1 = 1.16 / 2.16, total over all fatal.
  const auto summary = fields_of(r[4]);
  ASSERT_EQ(summary.size(), 4u);
  EXPECT_NEAR(summary[0], 1.16 / 2.16 * 100.0, 1e-3);
  EXPECT_EQ(summary[1], 0.0);
  EXPECT_EQ(summary[2], 0.0);
  EXPECT_NEAR(summary[3], 1.16 / 2.16 * 100.0, 1e-3);
  // Fatal table radon row, after inhalation and its % of internal.
  const auto table = fields_of(r[5 + 3 + 2]);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_NEAR(table[0], 1.16 / 2.16 * 100.0, 1e-3);
  EXPECT_EQ(table[1], 0.0);
  EXPECT_EQ(table[2], 0.0);
  EXPECT_NEAR(table[3], 1.16 / 2.16 * 100.0, 1e-3);
}

}  // namespace
}  // namespace kem
