// The run report, section by section: each section is a function that adds its heading,
// charts and tables to the page, and build_run_report lists them in page order.
#include "report/run_report.h"

#include <cstdio>
#include <map>

#include "cli/tool_error.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/new_file.h"
#include "records/sha256.h"
#include "report/effects_section.h"

namespace kem::app {
namespace {

// A run longer than this starts with a logarithmic time axis: on a linear one its first
// centuries, where short-lived nuclides peak, are squeezed into a few pixels.
constexpr int kLogTimeYears = 1000;
// Report years listed one by one up to this many; more are summarised.
constexpr std::size_t kListedYears = 12;
// Nuclide columns per table of the inputs appendix, so that a table fits the paper.
constexpr std::size_t kNuclidesPerTable = 6;

// Scientific form with four decimals, so 12345.678 becomes "1.2346E+04"; the buffer has room for
// the sign and a three-digit exponent.
std::string figure(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4E", value);
  return buffer;
}

// Up to six significant digits without trailing zeros: 10000 stays "10000", while 1234567 turns
// into "1.23457e+06".
std::string plain(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

// The separator goes in front of an item once the text holds something, so one item stands alone
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

// Tries three forms in turn: the full list, an even step with or without a first year set apart,
// and last an abridged list. The code after the first return relies on having more than
// kListedYears entries, since it indexes from both ends without further checks.
std::string summarised_years(const std::vector<int>& years) {
  std::vector<std::string> texts;
  if (years.size() <= kListedYears) {
    for (int y : years) texts.push_back(std::to_string(y));
    return joined(texts);
  }
  // A first year set apart from an even step after it: "1, then every 25 from 25 to 10000".
  for (std::size_t start : {std::size_t{0}, std::size_t{1}}) {
    // The step is taken from the first pair and every later pair must repeat it. For 1, 25, 50, 75
    // and so on, start 0 gives 24 and fails at 50 - 25; start 1 gives 25 and holds to the end.
    const int step = years[start + 1] - years[start];
    bool even = true;
    for (std::size_t i = start + 1; i < years.size() && even; ++i)
      even = years[i] - years[i - 1] == step;
    if (!even) continue;
    // Start 0 is tried first, so a list that is even throughout is never split; the prefix appears
    // only when the first year breaks the pattern.
    std::string text = start == 1 ? std::to_string(years[0]) + ", then " : "";
    return text + (step == 1 ? std::string("every year") : "every " + std::to_string(step)) +
           " from " + std::to_string(years[start]) + " to " + std::to_string(years.back());
  }
  // No even step: the first three and last two years stand for the rest, as in "1, 2, 5, ..., 900,
  // 1000". They cannot overlap, because short lists have already returned.
  for (std::size_t i = 0; i < 3; ++i) texts.push_back(std::to_string(years[i]));
  texts.push_back("...");
  for (std::size_t i = years.size() - 2; i < years.size(); ++i)
    texts.push_back(std::to_string(years[i]));
  return joined(texts);
}

namespace {

// The comparison is strict, so a run of exactly 1000 years keeps the linear axis. Both kinds of
// chart ask here, which keeps their time axes alike.
bool long_run(const ResultsTables& results) {
  return results.run().simulation_years > kLogTimeYears;
}

const char* const kSparseNote =
    "The points are the report years; the highest yearly value of the whole run and its year "
    "are in the tables of maxima (concentrations_onsite, concentrations_local).";

// One series per nuclide of a table by report year and nuclide.
html::Chart year_chart(const ResultsTables& results, const std::string& table_name,
                       const std::string& column, const std::string& title) {
  // Throws a ToolError when the table is absent, which ends the whole report instead of leaving
  // out one chart.
  const Table& t = results.table(table_name);
  html::Chart chart;
  chart.title = title;
  chart.x_label = "year";
  chart.time_axis = true;
  if (long_run(results)) chart.x_scale = html::AxisScale::logarithmic;
  // A negative index means the table has no such column; the axis then goes without a unit.
  int c = t.column_index(column);
  chart.y_label = c >= 0 ? t.columns[static_cast<std::size_t>(c)].unit : "";
  // The x values come from the run's report years and not from the table's rows, so every series
  // is filled against the same axis whatever rows its nuclide has.
  for (int y : results.run().report_years()) chart.x.push_back(y);
  if (chart.x.size() < html::kFewPoints) chart.note = kSparseNote;
  // Nuclide, then year, then value. The years are whole numbers, which a double holds exactly, so
  // looking them up by equality works. Should a nuclide and year occur twice, the later row wins.
  std::map<std::string, std::map<double, double>> values;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    values[t.text(r, "nuclide")][t.number(r, "year")] = t.number(r, column);
  }
  // With a radon group the slots include the radon total, so it gets a series too. A slot without
  // rows gets an empty inner map here, and so a series made of gaps.
  for (const std::string& nuclide : results.run().reported_slots()) {
    html::Series s{nuclide, {}, {}};
    for (double x : chart.x) {
      auto it = values[nuclide].find(x);
      // A missing year is stored as no value, not as zero, because a zero would read as a computed
      // concentration.
      s.y.push_back(it == values[nuclide].end() ? std::nullopt : std::optional<double>(it->second));
    }
    chart.series.push_back(std::move(s));
  }
  return chart;
}

// Unlike year_chart, this takes the years from the table's own rows. Each row gives one x and one
// y per pathway, so the lengths agree without any lookup and there are no gaps.
html::Chart pathway_chart(const ResultsTables& results) {
  const Table& t = results.table("pathway_risk");
  html::Chart chart;
  chart.title = "Collective fatal cancer rate by pathway";
  chart.x_label = "year";
  chart.y_label = "deaths/yr";
  chart.time_axis = true;
  if (long_run(results)) chart.x_scale = html::AxisScale::logarithmic;
  for (std::size_t r = 0; r < t.rows.size(); ++r) chart.x.push_back(t.number(r, "year"));
  // Column name in the table, then the label shown to the reader. The array order is the order of
  // the series, with the total last.
  const std::pair<const char*, const char*> pathways[] = {
      {"fatal_ingestion", "ingestion"},         {"fatal_inhalation", "inhalation"},
      {"fatal_air_immersion", "air immersion"}, {"fatal_ground_surface", "ground surface"},
      {"fatal_total", "all pathways"},
  };
  for (const auto& [column, label] : pathways) {
    html::Series s{label, {}, {}};
    // The view makes this a comparison of characters; two plain char pointers would be compared by
    // address.
    s.on_top = std::string_view(column) == "fatal_total";
    for (std::size_t r = 0; r < t.rows.size(); ++r) s.y.push_back(t.number(r, column));
    chart.series.push_back(std::move(s));
  }
  if (chart.x.size() < html::kFewPoints)
    chart.note =
        "The points are the report years; the rate over the whole run is in "
        "pathway_risk_end.";
  return chart;
}

html::KeyFigure peak_well_figure(const ResultsTables& results) {
  // The highest onsite well concentration of any nuclide; none named when nothing arrives.
  const Table& onsite = results.table("concentrations_onsite");
  // -1 stands for no row seen yet; it lets the first row in without a comparison and survives the
  // loop only when the table is empty.
  int best = -1;
  for (std::size_t r = 0; r < onsite.rows.size(); ++r) {
    if (best < 0 || onsite.number(r, "well_maximum") >
                        onsite.number(static_cast<std::size_t>(best), "well_maximum")) {
      // Only a strictly higher maximum replaces the choice, so among equal nuclides the first row
      // is kept.
      best = static_cast<int>(r);
    }
  }
  const std::string label = "Peak onsite well water";
  if (best < 0) return {label, "-", "no nuclide"};
  const std::string nuclide = onsite.text(static_cast<std::size_t>(best), "nuclide");
  // The loop settles only which nuclide it is; the value and its year come from the shared lookup,
  // which finds the row again by name in the same table.
  const PeakValue peak = results.peak_onsite_well(nuclide);
  // Written as a negation so that a value that is not a number lands here too, along with zero and
  // below.
  if (!(peak.value > 0.0)) {
    return {label, figure(0.0), "Bq/m^3: no nuclide reaches the onsite well within the run"};
  }
  // Year 0 means the year is unknown, and the text then ends after the nuclide's name.
  return {label, figure(peak.value),
          "Bq/m^3, " + nuclide + (peak.year > 0 ? ", year " + std::to_string(peak.year) : "")};
}

// The list order is the order handed to the page. The health-effect and cancer figures look up
// grand_totals and pathway_risk_end, so a ToolError comes from here if either table is missing.
std::vector<html::KeyFigure> key_figures(const ResultsTables& results) {
  const RunInfo& run = results.run();
  std::vector<int> years = run.report_years();
  return {
      {"Simulated years", std::to_string(run.simulation_years), ""},
      {"Nuclides", std::to_string(run.nuclide_count()),
       joined(run.nuclides) + (run.radon_group ? "; with radon (RN-222)" : "")},
      {"Report years", std::to_string(years.size()), summarised_years(years)},
      {"Contaminated area", plain(run.contaminated_area), "m^2"},
      {"Populations", plain(run.onsite_population) + " / " + plain(run.local_population),
       "persons onsite / local"},
      {"Collective fatal cancer rate", figure(results.total_fatal_cancer_rate()),
       "deaths/yr, all pathways, over the run"},
      {"Population health effects", figure(results.population_health_effects()),
       "over " + std::to_string(run.population_effect_years) + " years"},
      {"Residual health effects", figure(results.residual_health_effects()),
       "from the release in 10000 years"},
      {"Grand total health effects", figure(results.grand_total_health_effects()),
       "with daughter in-growth"},
      peak_well_figure(results),
  };
}

// Where the results come from: the run record, and the page's own writer.
void add_provenance(html::Page& page, const ResultsTables& results) {
  const RunInfo& run = results.run();
  std::vector<html::Fact> facts;
  // The record is optional: with one, the facts describe the run as it happened; without one, only
  // the deck as read now can be described.
  if (run.provenance) {
    const Provenance& p = *run.provenance;
    // The last value of each fact is true for digests and for a climate file's name, and false for
    // ordinary wording, including the "none read" text.
    facts = {
        {"Run by", "kem " + p.kem_version, false},
        {"Run date", p.ended.empty() ? "not recorded" : p.ended + " (end of the run, UTC)", false},
        {"Deck KEM.INP SHA-256", p.deck_sha256, true},
        {"Climate file",
         p.climate_file.empty() ? "none read (the deck gives the deep infiltration fraction)"
                                : p.climate_file,
         !p.climate_file.empty()},
    };
    // Appended after the list because it exists only with a climate file; this keeps it right
    // below the file's name and ahead of the results digest.
    if (!p.climate_file.empty())
      facts.push_back({p.climate_file + " SHA-256", p.climate_sha256, true});
    facts.push_back({"Results KEM.GRP SHA-256", p.results_sha256, true});
  } else {
    // No record ties this deck to the results, hence the words "as it stands now" beside its
    // digest.
    facts = {
        {"Run by", "not known: no run record KEM.RUN.json (a run of an earlier version)", false},
        {"Deck KEM.INP SHA-256", run.deck_sha256 + " (as it stands now)", true},
    };
  }
  // Added on both paths. This is the version of the program writing the page, which can differ
  // from the one that ran the deck.
  facts.push_back({"Page written by", std::string("kem ") + KEM_VERSION, false});
  page.add_facts("Provenance", facts);
}

void add_concentration_sections(html::Page& page, const ResultsTables& results) {
  page.add_heading("Onsite concentrations");
  page.add_paragraph("Values of the report years; hover over a point to see its value.");
  page.add_chart(year_chart(results, "environment_onsite", "well_water", "Onsite well water"));
  page.add_chart(year_chart(results, "environment_onsite", "stream_water", "Onsite stream water"));
  page.add_chart(year_chart(results, "environment_onsite", "air", "Onsite air"));

  page.add_heading("Local population concentrations");
  page.add_chart(year_chart(results, "environment_local", "well_water", "Local well water"));
  page.add_chart(year_chart(results, "environment_local", "stream_water", "Local stream water"));
  page.add_chart(year_chart(results, "environment_local", "air", "Local air"));
}

void add_fatal_cancer_section(html::Page& page, const ResultsTables& results) {
  page.add_heading("Collective fatal cancer rate");
  page.add_chart(pathway_chart(results));
}

void add_end_of_run_section(html::Page& page, const ResultsTables& results) {
  page.add_heading("End of the run");
  page.add_paragraph("The key tables of the end of the run; `kem export` writes every table.");
  // Names are looked up one at a time in page order, and an absent table raises a ToolError. A
  // name added here must therefore exist for every run that can be reported.
  for (const char* name : {"grand_totals", "summary_table", "nuclide_risk", "concentrations_onsite",
                           "concentrations_local", "aggregates", "residual_health_effects"}) {
    page.add_table(results.table(name));
  }
}

// Both ends are always written, so a field one column wide at column 7 reads "7-7".
std::string columns_text(const DeckField& f) {
  return std::to_string(f.first_column) + "-" + std::to_string(f.last_column);
}

void add_inputs_appendix(html::Page& page, const DeckInputs& inputs) {
  page.add_heading("Inputs");
  page.add_paragraph(
      "Every field of the deck KEM.INP with its unit and the value the reader reads from its "
      "columns, before anything is derived from it (docs/deck-format.md describes each field).");
  // Set by read_deck_inputs when the deck could not be split into fields. The heading and
  // introduction are already on the page, so the reader finds the reason where the tables would
  // be.
  if (!inputs.unavailable.empty()) {
    page.add_paragraph("The fields cannot be listed one by one: " + inputs.unavailable +
                       ". The report KEM.OUT opens with the deck as read.");
    return;
  }
  html::TableView run_wide;
  run_wide.caption = "Run-wide cards";
  run_wide.headers = {"card", "columns", "field", "unit", "value"};
  // One flag per header, in the same order; a column added to the headers needs its flag here.
  run_wide.text_columns = {false, false, true, true, true};
  for (const DeckInput& input : inputs.run_wide) {
    const DeckField& f = *input.field;
    // A run-wide field has one value for the whole deck, taken from the front of its list, which
    // must not be empty.
    run_wide.rows.push_back({std::to_string(f.card), columns_text(f), std::string(f.name),
                             std::string(f.unit), input.values.front()});
  }
  page.add_table(run_wide);

  // The nuclides side by side, a few to a table.
  const std::size_t count = inputs.nuclides.size();
  // Steps through the nuclides in groups: 14 of them give tables for 1 to 6, 7 to 12 and 13 to 14.
  // With none, no table is added.
  for (std::size_t first = 0; first < count; first += kNuclidesPerTable) {
    const std::size_t last = std::min(count, first + kNuclidesPerTable);
    html::TableView t;
    t.caption = "Nuclide cards";
    if (count > kNuclidesPerTable)
      t.caption += " (nuclides " + std::to_string(first + 1) + " to " + std::to_string(last) +
                   " of " + std::to_string(count) + ")";
    // Four fixed columns come first; the loop below adds one header per nuclide of this group, and
    // each row must grow by the same number of cells.
    t.headers = {"card", "columns", "field", "unit"};
    t.text_columns = {false, false, true, true};
    for (std::size_t n = first; n < last; ++n) t.headers.push_back(inputs.nuclides[n]);
    for (const DeckInput& input : inputs.nuclide_cards) {
      const DeckField& f = *input.field;
      std::vector<std::string> row = {std::string(nuclide_card_label(f.nuclide_card)),
                                      columns_text(f), std::string(f.name), std::string(f.unit)};
      // The index counts over all nuclides, not within the group, so each field needs a value for
      // every nuclide of the deck.
      for (std::size_t n = first; n < last; ++n) row.push_back(input.values[n]);
      t.rows.push_back(std::move(row));
    }
    page.add_table(t);
  }
}

}  // namespace

// Works only on data already in memory and reads no file. The calls below run in page order, so
// moving one moves its section.
html::Page build_run_report(const ResultsTables& results, const DeckInputs& inputs) {
  const RunInfo& run = results.run();
  html::Page page("KEM run report: " +
                  (run.title.empty() ? std::string("untitled run") : run.title));
  if (!run.location.empty()) page.add_paragraph(run.location);
  add_provenance(page, results);
  page.add_key_figures(key_figures(results));
  add_concentration_sections(page, results);
  add_fatal_cancer_section(page, results);
  add_effects_section(page, results);
  add_end_of_run_section(page, results);
  add_inputs_appendix(page, inputs);
  return page;
}

DeckInputs read_deck_inputs(const std::filesystem::path& run_directory, const RunInfo& run) {
  std::string text;
  // The caller handles ToolError, so a failed read is passed on under that type with its message
  // unchanged.
  try {
    text = records::read_input_file(run_directory / "KEM.INP", "KEM.INP");
  } catch (const InputError& error) {
    throw ToolError(error.what());
  }
  // The deck the results were read with, not one changed since.
  if (records::sha256_hex(text) != run.deck_sha256)
    throw ToolError("KEM.INP changed while the report was being written: run kem report again");
  // Runs after the digest check, so a refusal here concerns the very deck the results belong to.
  // That is why it becomes a note on the page and not an error.
  try {
    return deck_inputs(read_deck_content(text, "KEM.INP"));
  } catch (const InputError& error) {
    // The run read this deck: the page is written, and says why its inputs are not listed.
    DeckInputs none;
    none.unavailable = error.what();
    return none;
  }
}

std::filesystem::path write_run_report(const std::filesystem::path& run_directory) {
  // Has to come first: it yields the deck digest against which the next call compares KEM.INP.
  ResultsTables results = read_results(run_directory);
  const DeckInputs inputs = read_deck_inputs(run_directory, results.run());
  // The whole page is built in memory before anything is written, so an error up to this point
  // leaves an earlier KEM.html as it was.
  std::string text = build_run_report(results, inputs).render();
  std::filesystem::path path = run_directory / "KEM.html";
  // Under a temporary name, then renamed into place: never a partial page, never through
  // a link.
  if (std::string error = records::write_whole_file(path, text); !error.empty())
    throw ToolError(error);
  return path;
}

}  // namespace kem::app
