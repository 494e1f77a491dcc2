// The decks of a sweep's samples: the model's own reader reads every sampled field back
// as the value sampled, to the precision its field's text holds, and nothing else of the
// base deck changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "deck/deck_fields.h"
#include "deck/deck_reader.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/output_unit.h"
#include "run/model_state.h"
#include "support/test_support.h"
#include "sweep/sweep_plan.h"

namespace kem::sweep {
namespace {

namespace fs = std::filesystem;

// Half a unit of the last digit the text holds: "1.2346E-05" holds 1E-9.
double half_unit(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  text.remove_prefix(start);
  std::size_t exponent_at = text.find_first_of("Ee");
  int exponent = 0;
  if (exponent_at != std::string_view::npos)
    exponent = std::stoi(std::string(text.substr(exponent_at + 1)));
  else
    exponent_at = text.size();
  const std::size_t point = text.find('.');
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(exponent_at - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

TEST(SweepDeck, SampledFieldsReadBackToTheirFieldsPrecision) {
  const fs::path dir = test::make_run_directory("sweep-deck");
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "base.inp");
  // Run-wide fields of cards 13, 15 and 17, fields of nuclide cards B1, B2 and C1 (E11.4
  // under 1P), values from 1E-12 to 1E+6, negative ones, and wide spreads.
  const std::string text =
      "deck = \"base.inp\"\nsamples = 60\nseed = 8\n"
      "[[input]]\nname = \"hydraulic_conductivity\"\ndistribution = \"log-uniform\"\n"
      "min = 1e-3\nmax = 1e6\n"
      "[[input]]\nname = \"groundwater_velocity\"\ndistribution = \"normal\"\n"
      "mean = 20\nsd = 30\n"
      "[[input]]\nname = \"gravitational_fall_velocity\"\ndistribution = \"log-normal\"\n"
      "log_mean = -6\nlog_sd = 2\n"
      "[[input]]\nname = \"decay_constant\"\nnuclide = \"TC-99\"\n"
      "distribution = \"triangular\"\nmin = 1e-7\nmode = 3e-6\nmax = 1e-5\n"
      "[[input]]\nname = \"kd_aquifer\"\nnuclide = \"SR-90\"\ndistribution = \"uniform\"\n"
      "min = -5\nmax = 40\n"
      "[[input]]\nname = \"risk_factor_fatal_cancer_inhalation\"\nnuclide = \"CO-60\"\n"
      "distribution = \"log-uniform\"\nmin = 1e-12\nmax = 1e-8\n";
  const SweepPlan plan = plan_sweep(parse_sweep_file(text, "sweep.toml", dir));
  const BaseDeck& base = plan.file.base;
  for (int i = 0; i < plan.samples(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i + 1));
    const fs::path run = dir / std::to_string(i);
    fs::create_directories(run);
    test::write_file(run / "KEM.INP", plan.deck_text(i));
    auto state = reset_model_state();
    {
      records::InputUnit deck;
      records::OutputUnit report;
      deck.open(run / "KEM.INP", "KEM.INP");
      report.open(run / "KEM.OUT", "KEM.OUT");
      // A negative velocity stops the run after the last card; every field is read.
      try {
        read_input_deck(deck, report, state->deck, state->slots, state->layers);
      } catch (const FatalStop&) {
      }
      report.close();
    }
    const DeckModel model{state->deck, state->slots, state->layers};
    // Every line the sweep does not sample is the base deck's, to the byte.
    const BaseDeck written = parse_base_deck(plan.deck_text(i), "sample");
    ASSERT_EQ(written.lines.size(), base.lines.size());
    for (int j = 0; j < plan.inputs(); ++j) {
      const SweepInput& input = plan.file.inputs[static_cast<std::size_t>(j)];
      SCOPED_TRACE(input.label());
      ASSERT_EQ(input.field->after_read, "");
      const FieldRef ref = field_ref(*input.field, model, input.nuclide_index);
      ASSERT_TRUE(std::holds_alternative<float*>(ref));
      const float stored = *std::get<float*>(ref);
      const auto si = static_cast<std::size_t>(i);
      const auto sj = static_cast<std::size_t>(j);
      EXPECT_EQ(stored, plan.values[si][sj]);
      const double sampled = input.distribution.sample(plan.points.point(i, j));
      const std::string& field = plan.texts[si][sj];
      EXPECT_EQ(static_cast<int>(field.size()), input.field->width());
      // Within half a unit of the text's last digit, and the float nearest the text.
      EXPECT_LE(std::fabs(static_cast<double>(stored) - sampled),
                half_unit(field) + std::fabs(sampled) * 6e-8)
          << field << " for " << sampled;
    }
    for (std::size_t l = 0; l < base.lines.size(); ++l) {
      bool sampled_line = false;
      for (const SweepInput& input : plan.file.inputs)
        sampled_line = sampled_line || input.deck_line(base) == static_cast<int>(l) + 1;
      if (!sampled_line) {
        EXPECT_EQ(written.lines[l], base.lines[l]) << "line " << l + 1;
      }
    }
  }
}

TEST(SweepDeck, OnlyTheSampledColumnsOfALineChange) {
  const fs::path dir = test::make_run_directory("sweep-deck-columns");
  fs::copy_file(test::reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  const SweepPlan plan = plan_sweep(parse_sweep_file(
      "deck = \"KEM.INP\"\nsamples = 3\nseed = 2\n[[input]]\nname = \"residual_saturation\"\n"
      "distribution = \"uniform\"\nmin = 0.01\nmax = 0.2\n",
      "sweep.toml", dir));
  const std::string& base = plan.file.base.lines[12];  // card 13
  for (int i = 0; i < 3; ++i) {
    const std::string line = parse_base_deck(plan.deck_text(i), "sample").lines[12];
    EXPECT_EQ(line.substr(0, 10), base.substr(0, 10));
    EXPECT_EQ(line.substr(10, 10), plan.texts[static_cast<std::size_t>(i)][0]);
    EXPECT_EQ(line.substr(20), base.substr(20));
  }
}

TEST(SweepDeck, SampleDecksKeepTheLineEndsOfTheBaseDeck) {
  const fs::path dir = test::make_run_directory("sweep-deck-crlf");
  const std::string base = test::read_file(test::reference_case("small_site") / "KEM.INP");
  std::string crlf;
  for (char c : base) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  test::write_file(dir / "KEM.INP", crlf);
  const SweepPlan plan = plan_sweep(parse_sweep_file(
      "deck = \"KEM.INP\"\nsamples = 2\nseed = 2\n[[input]]\nname = \"kd_aquifer\"\n"
      "nuclide = \"SR-90\"\ndistribution = \"uniform\"\nmin = 1\nmax = 9\n",
      "sweep.toml", dir));
  const std::string deck = plan.deck_text(1);
  std::size_t lf = 0, crlf_count = 0;
  for (std::size_t i = 0; i < deck.size(); ++i) {
    if (deck[i] != '\n') continue;
    ++lf;
    if (i > 0 && deck[i - 1] == '\r') ++crlf_count;
  }
  EXPECT_EQ(lf, plan.file.base.lines.size());
  EXPECT_EQ(crlf_count, lf);
}

}  // namespace
}  // namespace kem::sweep
