// The domains of the deck field table: every field has one decided, each is named for
// the report, and no value that is not a finite number lies in any domain.
#include "deck/field_domains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "deck/deck_builder.h"
#include "deck/deck_fields.h"

namespace kem {
namespace {

using D = FieldDomain;

TEST(FieldDomains, BoundsAndValuesThatAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    int line;
    FieldDomain domain;
    float value;
    bool inside;
  };
  const Row rows[] = {
      {__LINE__, D::non_negative, 0.0f, true},       {__LINE__, D::non_negative, -0.0f, true},
      {__LINE__, D::non_negative, 3.0e38f, true},    {__LINE__, D::non_negative, -1.0e-45f, false},
      {__LINE__, D::fraction, 0.0f, true},           {__LINE__, D::fraction, 1.0f, true},
      {__LINE__, D::fraction, 1.0000001f, false},    {__LINE__, D::fraction, -1.0e-45f, false},
      {__LINE__, D::at_most_one, -3.0e38f, true},    {__LINE__, D::at_most_one, 1.0f, true},
      {__LINE__, D::at_most_one, 1.0000001f, false}, {__LINE__, D::any, -3.0e38f, true},
      {__LINE__, D::unchecked, nan, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(in_domain(row.domain, row.value), row.inside);
  }
  for (const FieldDomain d : {D::any, D::non_negative, D::fraction, D::at_most_one}) {
    SCOPED_TRACE(std::string(domain_text(d)));
    for (const float v : {nan, -nan, inf, -inf}) {
      EXPECT_FALSE(in_domain(d, v));
      EXPECT_EQ(domain_rule(d, v), "MUST BE A NUMBER");
    }
  }
}

// A field added to the table without a decision shows here: every stored number has a
// domain, except the control integers that are checked on their own.
TEST(FieldDomains, EveryStoredNumberHasADomainAndAReportName) {
  const std::set<std::string_view> own_checks = {"simulation_years",  "nuclide_count",
                                                 "leaching_option",   "report_interval",
                                                 "dispersion_option", "stability_class"};
  std::set<std::string_view> report_names;
  for (const DeckField& f : deck_fields()) {
    SCOPED_TRACE(f.name);
    const bool number = f.kind != FieldKind::text && f.is_stored();
    if (!number || own_checks.contains(f.name)) {
      EXPECT_EQ(f.domain, D::unchecked);
      EXPECT_EQ(f.report_name, "");
      continue;
    }
    EXPECT_NE(f.domain, D::unchecked);
    EXPECT_FALSE(f.report_name.empty());
    for (const char c : f.report_name) EXPECT_FALSE(c >= 'a' && c <= 'z') << f.report_name;
    EXPECT_TRUE(report_names.insert(f.report_name).second) << "named twice: " << f.report_name;
  }
}

// The values are read from the deck's text, field by field at its line and columns, in
// deck order; the inventory card has the layout of the deck's mode.
TEST(FieldDomains, ReadingsFollowTheDeckLineByLine) {
  test::DeckBuilder builder;
  test::TestNuclide co = test::TestNuclide::plain("CO-60");
  co.inventory = {"7.5E+06"};
  builder.set("application_years", "5").set("local_well_distance", "-12.5").add(co);
  const std::vector<std::string> lines = builder.lines();
  const std::vector<FieldReading> readings = read_checked_fields(lines, 1, true);
  int line = 0;
  int column = 0;
  int rates = 0;
  for (const FieldReading& r : readings) {
    SCOPED_TRACE(r.field->name);
    EXPECT_TRUE(r.line > line || (r.line == line && r.field->first_column > column));
    line = r.line;
    column = r.field->first_column;
    EXPECT_NE(r.field->nuclide_card, NuclideCard::a_inventory);
    if (r.field->name == "application_rate") {
      ++rates;
      EXPECT_EQ(r.line, 29);
      EXPECT_EQ(r.text, "7.5E+06");
      EXPECT_EQ(r.value, 7.5e6f);
      EXPECT_EQ(r.nuclide, "CO-60");
    }
    if (r.field->name == "local_well_distance") {
      EXPECT_EQ(r.line, 16);
      EXPECT_EQ(r.value, -12.5f);
      EXPECT_EQ(domain_problem_text(r), "DISTANCE TO LOCAL POPULATION WELL MUST NOT BE NEGATIVE");
    }
  }
  EXPECT_EQ(rates, 1);
}

}  // namespace
}  // namespace kem
