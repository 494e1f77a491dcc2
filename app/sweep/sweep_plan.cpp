/*
 * Turns a sweep file into a definite value for each input of each sample, and builds a sample's
 * deck from those values. plan_sweep takes a design point through the input's distribution to a
 * field text, then reads that text back as a number; the first value that does not fit ends the
 * planning with an error. deck_text only puts the stored texts in place, so it needs a plan that
 * plan_sweep has filled.
 */
#include "sweep/sweep_plan.h"

#include <cfloat>
#include <cmath>

#include "cli/tool_error.h"
#include "records/input_unit.h"
#include "sweep/sample_design.h"

namespace kem::sweep {
namespace {

[[noreturn]] void unfit(const SweepFile& file, const SweepInput& input, int sample,
                        const std::string& why) {
  throw app::ToolError(file.display_name + ": line " + std::to_string(input.line) +
                           ", key \"distribution\": sample " + std::to_string(sample + 1) + " of " +
                           input.label() + ": " + why,
                       2);
}

}  // namespace

std::string SweepPlan::deck_text(int sample) const {
  std::vector<std::string> lines = file.base.lines;
  const auto& row = texts[static_cast<std::size_t>(sample)];
  for (std::size_t j = 0; j < file.inputs.size(); ++j) {
    const SweepInput& input = file.inputs[j];
    // Deck lines and columns count from 1, the vector and the string from 0.
    std::string& line = lines[static_cast<std::size_t>(input.deck_line(file.base) - 1)];
    const auto end = static_cast<std::size_t>(input.field->last_column);
    // A line may stop short of the field: for columns 21 to 30 a line of 12 characters is padded
    // with blanks to 30. Otherwise replace could start past the end and throw.
    if (line.size() < end) line.resize(end, ' ');
    // Takes out as many characters as it puts in, so fields further right keep their columns.
    line.replace(static_cast<std::size_t>(input.field->first_column - 1), row[j].size(), row[j]);
  }
  return file.base.text(lines);
}

SweepPlan plan_sweep(SweepFile file) {
  SweepPlan plan;
  plan.file = std::move(file);
  const int n = plan.file.runs();
  const int k = plan.inputs();
  plan.points = design_points(plan.file);
  plan.texts.assign(static_cast<std::size_t>(n),
                    std::vector<std::string>(static_cast<std::size_t>(k)));
  plan.values.assign(static_cast<std::size_t>(n), std::vector<float>(static_cast<std::size_t>(k)));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < k; ++j) {
      const SweepInput& input = plan.file.inputs[static_cast<std::size_t>(j)];
      const double x = input.distribution.sample(plan.points.point(i, j));
      // Tested as a double, before the cast below, because converting a double beyond float's
      // range is undefined. A value of 1e39 stops here.
      if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(FLT_MAX))
        unfit(plan.file, input, i, "the value lies outside the range of single precision");
      std::string text;
      try {
        text = field_text(*input.field, static_cast<float>(x));
      } catch (const DeckFieldError& e) {
        unfit(plan.file, input, i, e.what());
      }
      // The value kept is the one read back from the text, not x, so rounding to the field's width
      // also shows in the results and correlations.
      float read = 0.0f;
      std::string why;
      if (!records::read_real_field(text, input.field->digits(), input.field->scale_factor, read,
                                    why))
        unfit(plan.file, input, i, why);
      plan.texts[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = std::move(text);
      plan.values[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = read;
    }
  }
  return plan;
}

}  // namespace kem::sweep
