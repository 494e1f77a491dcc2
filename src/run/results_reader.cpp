// Reads KEM.GRP value by value in the order the run writes its blocks. Records may wrap
// over several lines, so the reader counts values, not lines; each value keeps its line
// for the messages.
#include "run/results_reader.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "records/utf8_text.h"
#include "run/yearly_step.h"

namespace kem {
namespace {

// Only blanks are cut, from the right end only: "RA-226  " gives "RA-226", and text of nothing but
// blanks gives an empty string.
std::string trimmed_right(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// One number of the file together with the line it was found on; the line serves the error
// messages alone.
struct Token {
  double value;
  int line;
};

// The tab is left out on purpose: it separates the values, so trimming must not remove one.
bool is_blank(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}

// Returns a view into the same characters, so the text behind it has to outlive the result.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A value as the record layer writes it: E12.5 ("-1.23456E-03", or "1.23456-100" when
// the exponent needs three digits), I5, and Infinity, NaN or asterisks for a value
// that is not finite or does not fit.
bool parse_value(std::string_view text, double& value) {
  // This test has to come first: an empty text would pass the asterisk test below as NaN, and
  // front() needs at least one character.
  if (text.empty()) return false;
  if (text.find_first_not_of('*') == std::string_view::npos) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // The usual value, E12.5 or I5, read on the stack; the exponent letter dropped for a
  // three-digit exponent is put back.
  char buffer[40];
  // Up to 38 characters go this way: with one inserted E they fill at most 39 of the 40 places. No
  // terminating zero is needed, since from_chars is given the end.
  if (text.size() + 1 < sizeof buffer) {
    std::size_t n = 0;
    // from_chars does not accept a leading plus sign, so it is skipped here.
    std::size_t i = text.front() == '+' ? 1 : 0;
    for (bool exponent = false; i < text.size(); ++i) {
      const char c = text[i];
      // Only a sign right after a digit starts an exponent without its letter: "1.23456-100"
      // becomes "1.23456E-100". In "-1.23456E-03" the first sign has nothing before it and the
      // second follows the E, so the text stays as it is.
      if (!exponent && (c == '+' || c == '-') && n > 0 &&
          std::isdigit(static_cast<unsigned char>(buffer[n - 1]))) {
        buffer[n++] = 'E';
        exponent = true;
      }
      buffer[n++] = c;
    }
    const std::from_chars_result read = std::from_chars(buffer, buffer + n, value);
    // The value counts only if the whole text was used and fits a double. Otherwise control goes
    // on to the slower reading below, which also settles numbers out of range.
    if (read.ec == std::errc() && read.ptr == buffer + n) return true;
  }
  // Anything else as the C library reads it.
  std::string s(text);
  // Starts at 1 so that s[i - 1] exists and a leading sign is not taken for an exponent. One E at
  // most is put in, and the loop ends there.
  for (std::size_t i = 1; i < s.size(); ++i) {
    bool sign = s[i] == '+' || s[i] == '-';
    if (sign && std::isdigit(static_cast<unsigned char>(s[i - 1]))) {
      s.insert(i, 1, 'E');
      break;
    }
  }
  const char* begin = s.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  // A number followed by other characters, such as "1.5x", leaves end short of the last character
  // and is refused.
  return end == begin + s.size();
}

// Cuts the text at its tabs into numbers with their lines. The frame of the two quotes is checked
// first, so an incomplete run is reported as such and not as an unreadable number. An empty file,
// a missing closing quote and a missing opening quote are told apart in that order.
std::vector<Token> tokenize(std::string_view text, const std::string& file) {
  std::string_view body = trim(text);
  if (body.empty()) {
    throw ResultsError(file +
                       " is empty: the run stopped before it wrote any results; the results "
                       "file is incomplete");
  }
  // Looks at the trimmed body, so line ends after the closing quote do no harm.
  if (body.back() != '"') {
    throw ResultsError(file +
                       ": the closing record (tab, 0.0, quote) is missing: the run did not "
                       "complete and the results file is incomplete");
  }
  if (text.front() != '"' || body.size() < 2) {
    throw ResultsError(file + ": line 1: the opening quote record is missing: not a results file");
  }
  // Drops both quotes; what remains is a blank lead, then a tab before each value.
  body = body.substr(1, body.size() - 2);

  std::vector<Token> tokens;
  int line = 1;
  std::size_t pos = 0;
  bool first = true;
  // Equality is allowed so that a body ending in a tab still yields its last, empty piece, which
  // is then refused as a number instead of being dropped silently.
  while (pos <= body.size()) {
    std::size_t tab = body.find('\t', pos);
    std::string_view piece =
        body.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
    // The value starts on the line of its tab; line ends inside the piece come after it.
    std::string_view value = trim(piece);
    // The piece before the first tab is what follows the opening quote. It may hold blanks and
    // line ends but no value, so it yields no token.
    if (first) {
      if (!value.empty()) {
        throw ResultsError(file + ": line 1: text before the first value: not a results file");
      }
      first = false;
    } else {
      int value_line = line;
      for (char c : piece.substr(0, piece.find_first_not_of(" \r\n"))) {
        if (c == '\n') ++value_line;
      }
      double v = 0.0;
      if (!parse_value(value, v)) {
        throw ResultsError(file + ": line " + std::to_string(value_line) + ": cannot read \"" +
                           std::string(value) + "\" as a number");
      }
      tokens.push_back({v, value_line});
    }
    // Done after the value is stored, and for the first piece too, so that line is the line of the
    // next tab when the loop comes round.
    for (char c : piece) {
      if (c == '\n') ++line;
    }
    // Without a further tab this was the last piece; going on would add 1 to npos.
    if (tab == std::string_view::npos) break;
    pos = tab + 1;
  }
  return tokens;
}

// The values in order, taken block by block.
class Cursor {
 public:
  // Takes over the tokens; from here on the read position only moves forward, so each block has to
  // be read in file order.
  Cursor(std::vector<Token> tokens, std::string file)
      : tokens_(std::move(tokens)), file_(std::move(file)) {}

  bool at_end() const { return pos_ >= tokens_.size(); }
  // Looks without taking. The caller must check at_end() first, as there is no range check here.
  double peek() const { return tokens_[pos_].value; }
  // Past the end this is the line of the last value, or 1 if there are no values, so a message
  // about a file that ends early still points somewhere useful.
  int line() const {
    return at_end() ? (tokens_.empty() ? 1 : tokens_.back().line) : tokens_[pos_].line;
  }

  // All reading goes through here, so running out of values in the middle of a block is reported
  // with the name of that block.
  double take(std::string_view what) {
    if (at_end()) {
      throw ResultsError(file_ + ": line " + std::to_string(line()) + ": the values end inside " +
                         std::string(what) + mismatch());
    }
    return tokens_[pos_++].value;
  }
  // Takes n values one at a time; if they run out it throws, and no partly filled list is
  // returned.
  std::vector<double> take(std::size_t n, std::string_view what) {
    std::vector<double> values;
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) values.push_back(take(what));
    return values;
  }
  // A value that must be the integer `expected` (a year, the block marker).
  void expect(double expected, std::string_view what) {
    // Must be read before take(), which moves on to the next value and would make the message name
    // the wrong line.
    int at = line();
    double v = take(what);
    // An exact comparison is enough because the expected values are small whole numbers, which a
    // double holds exactly. A value read from asterisks is NaN, equals nothing and is refused too.
    if (v != expected) {
      std::ostringstream s;
      s << file_ << ": line " << at << ": expected " << what << " (" << expected << "), found " << v
        << mismatch();
      throw ResultsError(s.str());
    }
  }
  // Names the line of the next value not yet taken, so call it before taking the value that is at
  // fault.
  [[noreturn]] void fail(std::string_view what) const {
    throw ResultsError(file_ + ": line " + std::to_string(line()) + ": " + std::string(what) +
                       mismatch());
  }

 private:
  static std::string mismatch() { return ": the results file does not match the deck KEM.INP"; }
  std::vector<Token> tokens_;
  std::string file_;
  std::size_t pos_ = 0;
};

// The rows start out empty; the readers below append them while they go through the values.
Table make_table(std::string name, std::string title, std::vector<Column> columns) {
  return Table{std::move(name), std::move(title), std::move(columns), {}};
}

// Appends a row: the leading labels, then `count` values.
void read_row(Cursor& in, Table& table, std::vector<Cell> labels, std::size_t count,
              std::string_view what) {
  // The values come from the file in column order. Labels and count together must match the
  // columns of the table: the annual summary has 9 columns, filled by the year and 8 values.
  for (double v : in.take(count, what)) labels.emplace_back(v);
  table.rows.push_back(std::move(labels));
}

// The head is a copy of its own, so extending it leaves the caller's lists unchanged.
std::vector<Column> with(std::vector<Column> head, const std::vector<Column>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Builds columns that share one unit, in the order of the names given.
std::vector<Column> repeat_unit(std::initializer_list<const char*> names, const char* unit) {
  std::vector<Column> cols;
  for (const char* n : names) cols.push_back({n, unit});
  return cols;
}

// Built once, on the first call, and then shared by reference. Seven fatal and seven genetic
// columns make 14, the count that the readers of the pathway risk summaries pass to read_row;
// change them together.
const std::vector<Column>& pathway_columns() {
  static const std::vector<Column> cols = [] {
    auto fatal =
        repeat_unit({"fatal_ingestion", "fatal_inhalation", "fatal_air_immersion",
                     "fatal_ground_surface", "fatal_internal", "fatal_external", "fatal_total"},
                    "deaths/yr");
    auto genetic = repeat_unit(
        {"genetic_ingestion", "genetic_inhalation", "genetic_air_immersion",
         "genetic_ground_surface", "genetic_internal", "genetic_external", "genetic_total"},
        "effects/yr");
    return with(fatal, genetic);
  }();
  return cols;
}

// Three media with three columns each, plus the nuclide, make 10 columns; the reader takes 9
// values for a row. The years of the maxima carry no unit.
std::vector<Column> max_avg_columns() {
  std::vector<Column> cols{{"nuclide", ""}};
  for (const char* medium : {"air", "well", "stream"}) {
    std::string m(medium);
    cols.push_back({m + "_average", "Bq/m^3"});
    cols.push_back({m + "_maximum", "Bq/m^3"});
    cols.push_back({m + "_maximum_year", ""});
  }
  return cols;
}

// The column order is the order of the 9 values in a record, and is the same for both food tables.
std::vector<Column> food_columns() {
  return {{"nuclide", ""},
          {"leafy_onsite", "pBq/kg"},
          {"produce_onsite", "pBq/kg"},
          {"leafy_local", "pBq/kg"},
          {"produce_local", "pBq/kg"},
          {"cow_milk_onsite", "pBq/L"},
          {"cow_milk_local", "pBq/L"},
          {"goat_milk_onsite", "pBq/L"},
          {"goat_milk_local", "pBq/L"},
          {"beef_onsite", "pBq/kg"}};
}

// The parts of a run that the blocks are counted from.
struct Counts {
  // Equals names.size(); loops that run to n inclusive use index n for the total.
  std::size_t n;         // nuclides
  // Equals n, or n + 1 with a radon group, whose slot comes last in reported_names.
  std::size_t reported;  // rows of the end-of-run tables
  std::vector<std::string> names;
  std::vector<std::string> reported_names;
};

// Reads the blocks written before the first report year: the opening zero, the infiltration years,
// the saturation record, the transport table, the soil loss record and the in-growth factors.
void read_startup(Cursor& in, const ResultsLayout& run, const Counts& c, std::vector<Table>& out) {
  in.expect(0.0, "the opening record");
  Table infil =
      make_table("infiltration_model", "Infiltration model: cumulative annual water values",
                 {{"year", ""},
                  {"precipitation", "m"},
                  {"evaporation", "m"},
                  {"runoff", "m"},
                  {"infiltration", "m"},
                  {"pellicular_deficit", "m"},
                  {"gravity_deficit", "m"},
                  {"snow", "m"},
                  {"infiltration_change", "m"}});
  // The block has no count of its own: its records are numbered 1, 2, 3 and so on, and -1 ends it.
  // The at_end() test guards peek(); if the values run out, the expect() after the loop reports
  // it.
  while (!in.at_end() && in.peek() != -1.0) {
    // Follows from the rows read so far, so a skipped or repeated year is found at once.
    double expected_year = static_cast<double>(infil.rows.size() + 1);
    if (!run.infiltration_model)
      in.fail("infiltration-model records, but the deck gives the deep infiltration");
    in.expect(expected_year, "the year of an infiltration-model record");
    read_row(in, infil, {expected_year}, 8, "an infiltration-model record");
  }
  // The marker is required without the infiltration model as well; the block is then the marker
  // alone.
  in.expect(-1.0, "the marker after the infiltration block");
  // The table is handed on only if it has rows, so a caller cannot count on finding it or on fixed
  // positions for the tables after it.
  if (!infil.rows.empty()) out.push_back(std::move(infil));

  Table site = make_table("site_startup",
                          "Water, soil loss and dispersion values fixed at the start of the run",
                          {{"degree_of_saturation", "-"},
                           {"residual_saturation", "-"},
                           {"annual_soil_loss", "kg/m^2"},
                           {"surface_erosion_rate", "m/yr"},
                           {"waste_infiltration", "m/yr"},
                           {"vertical_water_velocity", "m/yr"},
                           {"particulate_exposure_factor", "Bq/m^3 per Bq/s"},
                           {"gaseous_exposure_factor", "Bq/m^3 per Bq/s"}});
  // The site row comes in two parts: these 2 values stand before the transport table and the other
  // 6 after it. They are kept here until the row of 8 can be put together.
  std::vector<double> saturation = in.take(2, "the degree of saturation record");

  Table transport =
      make_table("initial_transport", "Initial calculations: transport to the boundary well",
                 {{"nuclide", ""},
                  {"vertical_retardation", "-"},
                  {"vertical_time", "yr"},
                  {"vertical_ddeta", "-"},
                  {"horizontal_retardation", "-"},
                  {"horizontal_time", "yr"},
                  {"horizontal_ddeta", "-"},
                  {"ddeta", "-"},
                  {"breakthrough_time", "yr"},
                  {"local_well_time", "yr"}});
  // One record for each nuclide, without the radon slot; the file holds no names, so the position
  // alone decides which nuclide a row belongs to.
  for (std::size_t i = 0; i < c.n; ++i) {
    read_row(in, transport, {c.names[i]}, 9, "the initial transport table");
  }
  // Puts the two saturation values first, to match the first two columns.
  std::vector<Cell> row(saturation.begin(), saturation.end());
  for (double v : in.take(6, "the soil loss record")) row.emplace_back(v);
  site.rows.push_back(std::move(row));
  out.push_back(std::move(site));
  out.push_back(std::move(transport));

  Table dnie = make_table("dnie_factors", "Daughter nuclide effect correction factors",
                          {{"year", ""},
                           {"nuclide", ""},
                           {"ingestion", "-"},
                           {"inhalation", "-"},
                           {"air_immersion", "-"},
                           {"ground_surface", "-"}});
  // The years are not in the file; they come from the layout and are only written into the rows as
  // labels. For a run too short to have such years the table stays empty but is still handed on.
  for (int year : run.dnie_years()) {
    for (std::size_t i = 0; i < c.n; ++i) {
      read_row(in, dnie, {static_cast<double>(year), c.names[i]}, 4,
               "the in-growth correction tables");
    }
  }
  out.push_back(std::move(dnie));
}

// Reads the report years one after the other and sorts their blocks into tables that run over all
// the years, so each row starts with its year. The tables are handed on only after the last year.
void read_report_years(Cursor& in, const ResultsLayout& run, const Counts& c,
                       std::vector<Table>& out) {
  Table site = make_table("annual_site", "Annual summary: layers and water",
                          {{"year", ""},
                           {"active_layer_depth", "m"},
                           {"top_layer_thickness", "m"},
                           {"bottom_layer_thickness", "m"},
                           {"top_layer_failure", "%"},
                           {"max_water_depth", "m"},
                           {"runoff_volume", "m^3"},
                           {"aquifer_infiltration_volume", "m^3"},
                           {"overflow_volume", "m^3"}});
  Table transport = make_table("annual_transport", "Annual summary: nuclide transport",
                               {{"year", ""},
                                {"nuclide", ""},
                                {"active_layer", "Bq"},
                                {"top_layer", "Bq"},
                                {"bottom_layer", "Bq"},
                                {"site_overflow", "Bq"},
                                {"site_drainage", "Bq"},
                                {"onsite_well", "Bq"},
                                {"local_well", "Bq"},
                                {"runoff", "Bq"}});
  Table onsite =
      make_table("environment_onsite", "Annual summary: onsite environmental concentrations",
                 {{"year", ""},
                  {"nuclide", ""},
                  {"surface_soil", "Bq/kg"},
                  {"pore_water", "Bq/m^3"},
                  {"air", "Bq/m^3"},
                  {"well_water", "Bq/m^3"},
                  {"stream_water", "Bq/m^3"}});
  Table local = make_table("environment_local",
                           "Annual summary: local population environmental concentrations",
                           {{"year", ""},
                            {"nuclide", ""},
                            {"surface_soil", "Bq/kg"},
                            {"air", "Bq/m^3"},
                            {"well_water", "Bq/m^3"},
                            {"stream_water", "Bq/m^3"}});
  Table radon = make_table("radon_annual", "Radon transport results",
                           {{"year", ""},
                            {"outdoor_surface_flux", "Bq/m^2/s"},
                            {"indoor_diffusive_flux", "Bq/m^2/s"},
                            {"indoor_advective_flow", "Bq/s"},
                            {"indoor_concentration", "Bq/m^3"}});
  Table pathways = make_table("pathway_risk", "Pathway risk summary by report year",
                              with({{"year", ""}}, pathway_columns()));
  Table genetic =
      make_table("nuclide_genetic_risk", "Collective genetic risk by nuclide and report year",
                 {{"year", ""}, {"nuclide", ""}, {"genetic", "effects/yr"}});

  for (int year : run.report_years()) {
    double y = static_cast<double>(year);
    // Each report year opens with its own number. This is the check that keeps the blocks in step:
    // a wrong count of values in the year before usually shows up here.
    in.expect(y, "the year record of a report year");
    read_row(in, site, {y}, 8, "the annual summary");
    for (std::size_t i = 0; i < c.n; ++i) {
      read_row(in, transport, {y, c.names[i]}, 8, "the annual transport table");
    }
    // Concentrations cover the reported slots, so with a radon group there is one row more than in
    // the transport table above.
    for (std::size_t i = 0; i < c.reported; ++i) {
      read_row(in, onsite, {y, c.reported_names[i]}, 5, "the onsite concentrations");
    }
    for (std::size_t i = 0; i < c.reported; ++i) {
      read_row(in, local, {y, c.reported_names[i]}, 4, "the local concentrations");
    }
    // Without a radon group the file has no such values; reading them anyway would shift
    // everything after them.
    if (run.radon_group) read_row(in, radon, {y}, 4, "the radon results");
    read_row(in, pathways, {y}, 14, "the pathway risk summary");
    // Runs to n inclusive: with 3 nuclides there are 4 records, the last being the total.
    for (std::size_t i = 0; i <= c.n; ++i) {
      read_row(in, genetic, {y, i < c.n ? c.names[i] : std::string("TOTAL")}, 1,
               "the nuclide genetic risk record");
    }
  }
  out.push_back(std::move(site));
  out.push_back(std::move(transport));
  out.push_back(std::move(onsite));
  out.push_back(std::move(local));
  if (run.radon_group) out.push_back(std::move(radon));
  out.push_back(std::move(pathways));
  out.push_back(std::move(genetic));
}

// Reads nine tables of the same shape, one record to a name. They carry no markers between them,
// so the order of the calls and the value counts alone keep the reading in step.
void read_end_summaries(Cursor& in, const Counts& c, std::vector<Table>& out) {
  // Fills one table and hands it on. The list of names sets the number of rows: reported_names
  // includes the radon slot, names does not.
  auto per_slot = [&](Table t, const std::vector<std::string>& names, std::size_t count,
                      std::string_view what) {
    for (const std::string& name : names) read_row(in, t, {name}, count, what);
    out.push_back(std::move(t));
  };
  per_slot(make_table("concentrations_onsite",
                      "Average and maximum onsite concentrations over the run", max_avg_columns()),
           c.reported_names, 9, "the onsite concentrations table");
  per_slot(make_table("concentrations_local",
                      "Average and maximum offsite concentrations over the run", max_avg_columns()),
           c.reported_names, 9, "the offsite concentrations table");
  // Both food tables, and the water fraction further down, have rows for the nuclides only.
  per_slot(
      make_table("foods_air_deposition",
                 "Average concentration in foods due to atmospheric deposition", food_columns()),
      c.names, 9, "the foods table (air deposition)");
  per_slot(make_table("foods_irrigation", "Average concentration in foods due to irrigation",
                      food_columns()),
           c.names, 9, "the foods table (irrigation)");
  per_slot(
      make_table("intakes_onsite", "Annual onsite intakes",
                 {{"nuclide", ""}, {"ingestion", "person*Bq/yr"}, {"inhalation", "person*Bq/yr"}}),
      c.reported_names, 2, "the onsite intakes");
  per_slot(
      make_table("intakes_local", "Annual offsite intakes",
                 {{"nuclide", ""}, {"ingestion", "person*Bq/yr"}, {"inhalation", "person*Bq/yr"}}),
      c.reported_names, 2, "the offsite intakes");
  per_slot(make_table("aggregates", "Aggregated radioactivity over the run",
                      {{"nuclide", ""},
                       {"pumped_from_wells", "Bq"},
                       {"pumped_from_stream", "Bq"},
                       {"left_site_bottom", "Bq"},
                       {"overflowed_site", "Bq"},
                       {"released_to_atmosphere", "Bq"},
                       {"released_from_basin", "Bq"}}),
           c.reported_names, 6, "the aggregated values");
  per_slot(make_table("ingestion_water_fraction", "Fraction of total ingestion due to water",
                      {{"nuclide", ""}, {"fraction", "-"}}),
           c.names, 1, "the water fraction table");
  // Five pairs of a maximum and its year make the 10 values of a row.
  per_slot(make_table("collective_exposure_max",
                      "Maximum annual collective exposure (onsite and local populations)",
                      {{"nuclide", ""},
                       {"air", "person*Bq/m^3"},
                       {"air_year", ""},
                       {"ground_surface", "person*Bq/m^3"},
                       {"ground_surface_year", ""},
                       {"ingestion", "person*Bq/yr"},
                       {"ingestion_year", ""},
                       {"inhalation", "person*Bq/yr"},
                       {"inhalation_year", ""},
                       {"basement", "person*Bq/m^3"},
                       {"basement_year", ""}}),
           c.reported_names, 10, "the maximum collective exposure table");
}

// The detailed tables by nuclide and pathway, turned so that a row is a nuclide (and the
// total) and a column one line of the report's table.
Table read_detail(Cursor& in, const Counts& c, bool fatal, bool radon) {
  // One reader serves both tables; the flag picks the unit, the texts and the table name.
  const char* unit = fatal ? "deaths/yr" : "effects/yr";
  std::string what = fatal ? "the fatal cancer table" : "the genetic effect table";
  // The record order of the table, each with the nuclides and the total (the last: no total).
  std::vector<Column> cols;
  // Each call adds a column and, with it, a record to read: the loop below takes its count from
  // this list, so the order here must be the order in the file.
  auto rec = [&](const std::string& name, const char* u) { cols.push_back({name, u}); };
  rec("ingestion", unit);
  rec("ingestion_pct_internal", "%");
  rec("ingestion_pct_all", "%");
  rec("inhalation", unit);
  rec("inhalation_pct_internal", "%");
  // Adds the 19th record to the usual 18; only the fatal cancer table is read with it.
  if (radon) rec("radon_pct_inhalation", "%");
  rec("inhalation_pct_all", "%");
  rec("air_immersion", unit);
  rec("air_immersion_pct_external", "%");
  rec("air_immersion_pct_all", "%");
  rec("ground_surface", unit);
  rec("ground_surface_pct_external", "%");
  rec("ground_surface_pct_all", "%");
  rec("internal", unit);
  rec("internal_pct_all", "%");
  rec("external", unit);
  rec("external_pct_all", "%");
  rec("total", unit);
  rec("pct_of_total", "%");

  std::vector<std::vector<double>> records;
  // The last record is one value short. With 3 nuclides and 18 records that makes 17 times 4 plus
  // 3, or 71 values.
  for (std::size_t r = 0; r < cols.size(); ++r) {
    records.push_back(in.take(r + 1 == cols.size() ? c.n : c.n + 1, what));
  }
  Table t = make_table(fatal ? "fatal_cancer_detail" : "genetic_detail",
                       fatal ? "Fatal cancer rate by nuclide and pathway"
                             : "Collective genetic effect by nuclide and pathway",
                       with({{"nuclide", ""}}, cols));
  // In the file a record is one line of the report across the nuclides; here value i of each
  // record is gathered into row i, and i = n is the total.
  for (std::size_t i = 0; i <= c.n; ++i) {
    std::vector<Cell> row{i < c.n ? c.names[i] : std::string("TOTAL")};
    for (const auto& values : records) {
      if (i < values.size()) {
        row.emplace_back(values[i]);
      } else {
        // Only the last column of the total row gets here; the empty text keeps the row as wide as
        // the others.
        row.emplace_back(std::string());
      }
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

// Reads the pathway totals, the risks by nuclide and then the two detailed tables, fatal cancer
// before genetic effects.
void read_risk_tables(Cursor& in, const ResultsLayout& run, const Counts& c,
                      std::vector<Table>& out) {
  Table end = make_table("pathway_risk_end", "Pathway risk summary at the end of the run",
                         pathway_columns());
  // This single row has no label, so the 14 values fill all the columns.
  read_row(in, end, {}, 14, "the end-of-run pathway risk summary");

  std::vector<Column> cols{
      {"nuclide", ""}, {"fatal_cancer", "deaths/yr"}, {"genetic", "effects/yr"}};
  if (run.radon_group) cols.push_back({"radon_share", "%"});
  Table nuclides = make_table("nuclide_risk", "Nuclide risk summary", cols);
  std::vector<std::vector<double>> records;
  // Fatal cancer comes first, then genetic effects, each as n nuclide values and a total. They are
  // stored whole because a row needs one value from each record.
  records.push_back(in.take(c.n + 1, "the nuclide risk summary"));
  records.push_back(in.take(c.n + 1, "the nuclide risk summary"));
  if (run.radon_group) records.push_back(in.take(c.n + 1, "the radon share record"));
  for (std::size_t i = 0; i <= c.n; ++i) {
    std::vector<Cell> row{i < c.n ? c.names[i] : std::string("TOTAL")};
    for (const auto& values : records) row.emplace_back(values[i]);
    nuclides.rows.push_back(std::move(row));
  }
  out.push_back(std::move(end));
  out.push_back(std::move(nuclides));
  out.push_back(read_detail(in, c, true, run.radon_group));
  // The genetic table has no radon line, whatever the deck says, hence the fixed false.
  out.push_back(read_detail(in, c, false, false));
}

// Reads the last five tables of the file. Some list the nuclides and some the reported slots, so
// the choice between names and reported_names decides how many values are taken.
void read_residual(Cursor& in, const ResultsLayout& run, const Counts& c, std::vector<Table>& out) {
  std::vector<Column> millennia{{"nuclide", ""}};
  // Ten columns, millennium_1 to millennium_10, to match the 10 values taken for each nuclide.
  for (int m = 1; m <= 10; ++m) millennia.push_back({"millennium_" + std::to_string(m), "Bq"});
  Table released = make_table("residual_millennium",
                              "Residual radioactivity released outside the basin with the "
                              "stream water, by millennium",
                              millennia);
  for (const std::string& name : c.names) {
    read_row(in, released, {name}, 10, "the millennium releases");
  }
  Table transit = make_table("residual_in_transit",
                             "Residual radioactivity in transit in year 10000, remaining at "
                             "the site and released to the atmosphere",
                             {{"nuclide", ""},
                              {"in_transit_year_10000", "Bq"},
                              {"remaining_at_site", "Bq"},
                              {"released_to_atmosphere", "Bq"}});
  for (const std::string& name : c.reported_names) {
    read_row(in, transit, {name}, 3, "the residual activity in transit");
  }
  // The nuclides and, with a radon group, the last radon slot.
  Table effects = make_table("residual_health_effects",
                             "Health effects resulting from the residual radioactivity "
                             "released in 10000 years (with daughter in-growth)",
                             {{"nuclide", ""},
                              {"residual_activity_dnie", "equivalent Bq"},
                              {"conversion_factor", "effects/Bq"},
                              {"health_effects", "deaths"}});
  for (const std::string& name : c.reported_names) {
    read_row(in, effects, {name}, 3, "the residual health effects");
  }
  Table summary = make_table("summary_table", "Summary table of the run",
                             {{"nuclide", ""},
                              {"individual_cancer_risk", "-"},
                              {"collective_cancer_risk", "deaths/yr"},
                              {"genetic_risk", "effects/yr"},
                              {"pumped_from_wells", "Bq"},
                              {"pumped_from_stream", "Bq"},
                              {"released_to_atmosphere", "Bq"},
                              {"released_downstream", "Bq"},
                              {"residual_release_dnie", "equivalent Bq"},
                              {"residual_health_effects", "deaths"}});
  for (const std::string& name : c.names) {
    read_row(in, summary, {name}, 9, "the summary table");
  }
  // The totals exist for only 4 of the 9 value columns: the three risks and the health effects.
  // The five activity columns between them are filled with empty text, so that totals[3] lands in
  // the last column.
  std::vector<double> totals = in.take(4, "the totals of the summary table");
  std::string none;
  summary.rows.push_back({std::string("TOTAL"), totals[0], totals[1], totals[2], none, none, none,
                          none, none, totals[3]});

  Table grand = make_table("grand_totals",
                           "Summary of health impacts after the daughter in-growth correction",
                           {{"effect", ""},
                            {"residual", "effects"},
                            {"population_years", "yr"},
                            {"population", "effects"},
                            {"grand_total", "effects"}});
  // The effect names are not in the file; the order of this list assigns them to the three
  // records.
  for (const char* effect : {"health effects", "genetic effects", "cancer incidence"}) {
    double residual = in.take("the grand totals");
    // The second value of each record repeats a number from the deck, which gives one more check
    // that file and deck belong together.
    in.expect(static_cast<double>(run.population_effect_years),
              "the population effect years of the grand totals");
    std::vector<double> rest = in.take(2, "the grand totals");
    grand.rows.push_back({std::string(effect), residual,
                          static_cast<double>(run.population_effect_years), rest[0], rest[1]});
  }
  out.push_back(std::move(released));
  out.push_back(std::move(transit));
  out.push_back(std::move(effects));
  out.push_back(std::move(summary));
  out.push_back(std::move(grand));
}

}  // namespace

// Leaves the choice of each year to is_report_year and keeps the years in rising order. No
// simulated years give an empty list.
std::vector<int> report_years(int simulation_years, int report_offset, int report_interval) {
  std::vector<int> years;
  if (report_interval < 1) return years;  // the deck checks stop such a run
  for (int y = 1; y <= simulation_years; ++y) {
    if (is_report_year(y, report_offset, report_interval)) years.push_back(y);
  }
  return years;
}

std::vector<int> dnie_years(int simulation_years) {
  // As the start-up table does: from half the run in steps of half the run.
  std::vector<int> years;
  // Whole-number division: a run of 1 year gives step 0 and no tables, and the test below also
  // prevents a division by zero.
  int step = simulation_years / 2;
  if (step < 1) return years;
  // Comes to simulation_years / step, rounded down. 1000 years give step 500 and the years 500 and
  // 1000; 5 years give step 2 and the years 2 and 4; 3 years give step 1 and the years 1, 2 and 3.
  int count = ((simulation_years - step) + step) / step;
  for (int i = 0, y = step; i < count; ++i, y += step) years.push_back(y);
  return years;
}

// The radon slot goes last, so a nuclide has the same index here as in the plain list.
std::vector<std::string> reported_slots(const std::vector<std::string>& nuclides,
                                        bool radon_group) {
  std::vector<std::string> slots = nuclides;
  if (radon_group) slots.push_back(trimmed_right(kRadonName));
  return slots;
}

// The kem:: is needed here and in the two members below: the member's own name hides the free
// function.
std::vector<int> ResultsLayout::report_years() const {
  return kem::report_years(simulation_years, report_offset, report_interval);
}

std::vector<int> ResultsLayout::dnie_years() const {
  return kem::dnie_years(simulation_years);
}

std::vector<std::string> ResultsLayout::reported_slots() const {
  return kem::reported_slots(nuclides, radon_group);
}

// Gathers from the deck and the slots what the reader needs to know, as the results file itself
// names neither its nuclides nor its options.
ResultsLayout results_layout(const DeckValues& deck, const SlotTable& slots) {
  ResultsLayout layout;
  layout.simulation_years = deck.simulation_years;
  layout.report_offset = deck.report_offset;
  layout.report_interval = deck.report_interval;
  layout.population_effect_years = deck.population_effect_years;
  // A fraction of zero or less selects the infiltration model: 0.0 turns it on, 0.3 leaves it off.
  layout.infiltration_model = deck.deep_infiltration_fraction <= 0.0f;
  layout.radon_group = slots.radon_group;
  // Slots are numbered from 1, so slot 0 is passed over; nuclide n ends up at index n - 1.
  for (int n = 1; n <= slots.nuclide_count; ++n) {
    layout.nuclides.push_back(
        records::utf8_text(trimmed_right(slots.nuclide_name[static_cast<std::size_t>(n)].view())));
  }
  return layout;
}

// Splits the whole text first, then lets the readers take their blocks from one shared cursor.
// Each reader starts where the one before it stopped, so their order is the order of the file and
// cannot be changed.
Results parse_results_text(std::string_view text, const ResultsLayout& run,
                           std::string_view file_name) {
  std::string file(file_name);
  // Problems with the quotes or an unreadable number are thrown here, before anything is compared
  // with the layout.
  Cursor in(tokenize(text, file), file);
  Counts c{run.nuclides.size(), run.reported_slots().size(), run.nuclides, run.reported_slots()};
  std::vector<Table> tables;
  read_startup(in, run, c, tables);
  read_report_years(in, run, c, tables);
  read_end_summaries(in, c, tables);
  read_risk_tables(in, run, c, tables);
  read_residual(in, run, c, tables);
  // A last zero, then nothing: together the two checks show that the blocks used up exactly the
  // values in the file, neither too few nor too many.
  in.expect(0.0, "the closing record");
  if (!in.at_end()) in.fail("values after the closing record");
  return Results(std::move(tables));
}

}  // namespace kem
