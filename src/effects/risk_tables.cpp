/*
 * Prints the fatal-cancer and genetic risks, by pathway and by nuclide, to the report and writes
 * number records of the same rows to the results file. The risks come ready from EffectsState;
 * here they are arranged in rows and turned into percentages. Both entry points build a RowWriter,
 * which sends a Row to either unit and keeps the report's context supplied with table, row and
 * column names. write_table gives the fatal and the genetic table one layout, fed by a TableData.
 * It overwrites the radon_share that write_risk_summaries prints, so the summary has to be written
 * before the detailed tables.
 */
#include "effects/risk_tables.h"

#include "records/format.h"
#include "records/results_file.h"
#include "records/value.h"

namespace kem {

namespace {

using records::Format;
using records::OutputUnit;
using records::ValueList;

const Format kPathwayHeader(
    "(/,/,38X,'PATHWAY RISK SUMMARY',/,38X,'--------------------',/,/,'*** COLLECTIVE "
    "POPULATION ***',/,16X,'PATHWAYS:  INGESTION INHALATION AIR IMM  GRND SURF',' INTERNAL  "
    "EXTERNAL    TOTAL')");
// The label is 26 characters wide, like the 26X of the continuation lines, so the eleventh value
// stands under the first. The other row formats keep this width, kPathwayRow with 1X, A20 and 5X;
// a changed label needs its padding adjusted.
const Format kFatalRow("(' COLL. FTL CANR (DTHS/Y): ',1P,10G10.3,3(/,26X,10G10.3))");
const Format kGeneticRow("(' GENETIC RISKS (EFFTS/Y): ',1P,10G10.3,3(/,26X,10G10.3))");
const Format kNuclideHeader(
    "(/,/,30X,'NUCLIDE RISK SUMMARY',/,/,'*** COLLECTIVE POPULATION ***',/,15X,'NUCLIDES: "
    "',10(2X,A8),/,4(25X,10(2X,A8),/),/)");
const Format kRadonRow("(/,'  % FROM RN-222',11X,1P,10G10.3,/,(26X,1P,10G10.3))");
const Format kFatalTitle(
    "(/,/,/,30X,'FATAL CANCER RATE (DEATHS/YR) - COMBINED LET',/,30X,44('-'))");
const Format kPathwaysLabel("(/,' PATHWAYS')");
const Format kPathwayRow("(/,/,1X,A20,5X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kOfInternal("(/,'  % OF INTERNAL',11X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kOfExternal("(/,'  % OF EXTERNAL',11X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kOfAll("(/,'  % OF ALL PATHWAYS',7X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kTotalRow("(/,'  TOTAL OVER ALL PATHWAYS',1X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kOfTotal("(/,'  % OF TOTAL',14X,1P,10G10.3,3(/,26X,1P,10G10.3))");
const Format kGeneticTitle(
    "(/,/,/,30X,'COLLECTIVE GENETIC EFFECT (EFFECTS/YR) - ','COMBINED LET',/,30X,53('-'))");
const Format kGeneticHeader(
    "(/,/,' ***SUMMED OVER ALL GONADS',/,' NUCLIDES',16X,10(2X,A8),/,(26X,10(2X,A8)))");
// Each number takes two items, a one-character separator and the value. After ten pairs the format
// starts again on a new line, so 12 values give a line of ten and a line of two.
const Format kRecord("(1P,10(A1,E12.5))");

// Padded to eight characters to fill the A8 field of the headers.
constexpr std::string_view kTotalName = "TOTAL   ";

// A row of values per nuclide slot 1..NN, optionally followed by a total.
struct Row {
  // Filled and read from 1 to the last nuclide slot, so a reused Row must be refilled over that
  // whole range.
  Array1<float, kMaxSlots> value{};
  float total = 0.0f;
};

// x * 100 / divisor, or 0 when the divisor is 0.
float percent_of(float x, float divisor) {
  // Without this test a nuclide with no risk at all would give 0/0 and put a NaN in the table.
  if (divisor == 0.0f) return 0.0f;
  return x * 100.0f / divisor;
}
// x / divisor * 100, or 0 when the divisor is 0.
float ratio_percent(float x, float divisor) {
  if (divisor == 0.0f) return 0.0f;
  // Divides first where percent_of multiplies first. The float results can differ in the last bit,
  // so exchanging the two may change printed digits.
  return x / divisor * 100.0f;
}

// The columns of the nuclide tables: the nuclide slots, then the total.
struct NuclideColumns {
  const SlotTable* slots;
  int nn;
};

// Turns a column index counted from 0 into a name. With nn = 3, indexes 0 to 2 give slots 1 to 3
// and index 3 gives the total. The pointer must be the NuclideColumns that enter stored in the
// context.
std::string_view nuclide_column(const void* columns, int index) {
  const auto& c = *static_cast<const NuclideColumns*>(columns);
  return index < c.nn ? c.slots->nuclide_name[index + 1].view() : kTotalName;
}

class RowWriter {
 public:
  // The slot table is kept by pointer and both units by reference, so they must outlive the
  // writer.
  RowWriter(const SlotTable& slots, OutputUnit& report, OutputUnit& results)
      : nn_(slots.last_nuclide_slot()),
        report_(report),
        results_(results),
        columns_{&slots, slots.last_nuclide_slot()} {}
  // The report's context may hold the address of columns_; a copy would have its own columns_ at
  // another address, and the destructor's comparison relies on that address.
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  // The column names go with the writer.
  ~RowWriter() {
    records::WriteContext& context = report_.context();
    // Clears the names only while they are still this writer's own, so that columns set by someone
    // else in the meantime survive.
    if (context.columns == &columns_) {
      context.column_name = nullptr;
      context.columns = nullptr;
    }
  }

  // A table whose columns are the nuclides; `row` names its rows.
  void enter(const char* table) {
    records::WriteContext& context = report_.context();
    context.enter(table);
    context.column_name = nuclide_column;
    context.columns = &columns_;
  }
  void row(std::string_view label) { report_.context().row = label; }

  void report_row(const Format& f, const Row& row, bool with_total = true) {
    list_.clear();
    for (int n = 1; n <= nn_; ++n) list_.push(row.value[n]);
    if (with_total) list_.push(row.total);
    report_.write(f, list_);
  }
  void labelled_row(std::string_view label, const Row& row) {
    list_.clear();
    list_.push(padded(label));
    for (int n = 1; n <= nn_; ++n) list_.push(row.value[n]);
    list_.push(row.total);
    report_.write(kPathwayRow, list_);
  }
  void record(const Row& row, bool with_total = true) {
    list_.clear();
    for (int n = 1; n <= nn_; ++n) list_.push_tabbed(row.value[n]);
    if (with_total) list_.push_tabbed(row.total);
    results_.write(kRecord, list_);
  }
  void names(const Format& f, const SlotTable& slots) {
    list_.clear();
    for (int n = 1; n <= nn_; ++n) list_.push(slots.nuclide_name[n].view());
    list_.push(kTotalName);
    report_.write(f, list_);
  }

 private:
  // Row labels are fields of 20 characters.
  std::string_view padded(std::string_view label) {
    // Starts from 20 blanks and overwrites the front, so the label must not exceed 20 characters;
    // the longest used here has 16. The returned view refers to label_ and holds until the next
    // call.
    label_.assign(20, ' ');
    label_.replace(0, label.size(), label);
    return label_;
  }
  int nn_;
  OutputUnit& report_;
  OutputUnit& results_;
  ValueList list_;
  std::string label_;
  NuclideColumns columns_;
};

// One of the two detailed tables: v per nuclide slot and internal pathway, V per
// pathway, the internal, external and all-pathway sums and the per-nuclide totals.
struct TableData {
  const PerSlot<Array1<float, kPathways>>& v;
  const Array1<float, kPathways>& pathway;
  float internal;
  float external;
  float all;
  const PerSlot<float>& nuclide_total;
  bool radon_row;
};

// Writes one detailed table: each internal pathway, then each external one, then the sums. The
// slots 1 to nn of radon_share are cleared even when the table has no radon row.
void write_table(const SlotTable& slots, const TableData& t, PerSlot<float>& radon_share,
                 RowWriter& w) {
  const int nn = slots.last_nuclide_slot();
  Row row;
  auto pathway_row = [&](std::string_view label, int p) {
    for (int n = 1; n <= nn; ++n) row.value[n] = t.v[n][p];
    row.total = t.pathway[p];
    w.labelled_row(label, row);
    w.record(row);
  };
  auto of_all_row = [&](int p) {
    for (int n = 1; n <= nn; ++n) row.value[n] = percent_of(t.v[n][p], t.nuclide_total[n]);
    row.total = ratio_percent(t.pathway[p], t.all);
    w.report_row(kOfAll, row);
    w.record(row);
  };

  struct Internal {
    std::string_view label;
    int p;
  };
  for (const Internal& in :
       {Internal{"- INGESTION", kIngestion}, Internal{"- INHALATION", kInhalation}}) {
    w.row(in.label.substr(2));
    pathway_row(in.label, in.p);
    for (int n = 1; n <= nn; ++n) radon_share[n] = 0.0f;
    for (int n = 1; n <= nn; ++n) {
      // Share of this pathway in the nuclide's internal risk: with ingestion 3 and inhalation 1,
      // the ingestion pass gives 75 and the inhalation pass 25.
      const float ing = t.v[n][kIngestion];
      const float inh = t.v[n][kInhalation];
      row.value[n] = (ing != 0.0f || inh != 0.0f) ? percent_of(t.v[n][in.p], ing + inh) : 0.0f;
    }
    // The total column is worked out from the pathway sums; adding up the percentages of the row
    // would not give it.
    row.total = ratio_percent(t.pathway[in.p], t.internal);
    w.report_row(kOfInternal, row);
    w.record(row);
    if (in.p == kInhalation && t.radon_row) {
      float from_radon = 0.0f;
      for (int k = 1; k <= kRadonParents; ++k) {
        const int parent = slots.radon_parent_slot[k];
        // A parent slot of 0 or less marks a parent that is not in the run; its radon then counts
        // neither in a share nor in from_radon.
        if (parent <= 0) continue;
        if (t.v[parent][kInhalation] != 0.0f) {
          // Radon values lie behind the nuclide slots, at nn + k. With nn = 5, k = 1 and parent
          // slot 2, a value of 2 in slot 6 against 8 in slot 2 gives radon_share[2] = 25.
          radon_share[parent] = t.v[nn + k][kInhalation] / t.v[parent][kInhalation] * 100.0f;
        }
        from_radon += t.v[nn + k][kInhalation];
      }
      for (int n = 1; n <= nn; ++n) row.value[n] = radon_share[n];
      row.total = ratio_percent(from_radon, t.pathway[kInhalation]);
      w.report_row(kRadonRow, row);
      w.record(row);
    }
    of_all_row(in.p);
  }

  for (const Internal& ex :
       {Internal{"- AIR IMMERSION", kAirImmersion}, Internal{"- GROUND SURFACE", kGroundSurface}}) {
    w.row(ex.label.substr(2));
    pathway_row(ex.label, ex.p);
    for (int n = 1; n <= nn; ++n) {
      const float air = t.v[n][kAirImmersion];
      const float ground = t.v[n][kGroundSurface];
      row.value[n] =
          (air != 0.0f || ground != 0.0f) ? percent_of(t.v[n][ex.p], air + ground) : 0.0f;
    }
    row.total = ratio_percent(t.pathway[ex.p], t.external);
    w.report_row(kOfExternal, row);
    w.record(row);
    of_all_row(ex.p);
  }

  // Internal and external lines; each percentage record follows the next line's record.
  Row internal_share;
  w.row("INTERNAL");
  for (int n = 1; n <= nn; ++n) row.value[n] = t.v[n][kIngestion] + t.v[n][kInhalation];
  row.total = t.internal;
  w.labelled_row("- INTERNAL", row);
  w.record(row);
  // Kept in a Row of its own, because row is refilled with the external values before this share
  // goes to the results file.
  for (int n = 1; n <= nn; ++n)
    internal_share.value[n] = percent_of(row.value[n], t.nuclide_total[n]);
  internal_share.total = ratio_percent(t.internal, t.all);
  w.report_row(kOfAll, internal_share);

  Row external_share;
  w.row("EXTERNAL");
  for (int n = 1; n <= nn; ++n) row.value[n] = t.v[n][kGroundSurface] + t.v[n][kAirImmersion];
  row.total = t.external;
  w.labelled_row("- EXTERNAL", row);
  // Held back until the external line is in the report, yet the results file still receives each
  // value record directly followed by its percentages: internal, external, then total.
  w.record(internal_share);
  w.record(row);
  for (int n = 1; n <= nn; ++n)
    external_share.value[n] = percent_of(row.value[n], t.nuclide_total[n]);
  external_share.total = ratio_percent(t.external, t.all);
  w.report_row(kOfAll, external_share);

  w.row("TOTAL OVER ALL PATHWAYS");
  for (int n = 1; n <= nn; ++n) row.value[n] = t.nuclide_total[n];
  row.total = t.all;
  w.report_row(kTotalRow, row);
  w.record(external_share);
  w.record(row);

  // Shares of the total carry no total column.
  for (int n = 1; n <= nn; ++n) row.value[n] = ratio_percent(t.nuclide_total[n], t.all);
  // row.total still holds the all-pathway risk here, so the false arguments keep it from appearing
  // among percentages.
  w.report_row(kOfTotal, row, false);
  w.record(row, false);
}

}  // namespace

void write_risk_summaries(const SlotTable& slots, const EffectsState& e, OutputUnit& report,
                          OutputUnit& results, int flag) {
  const int nn = slots.last_nuclide_slot();
  RowWriter w(slots, report, results);
  ValueList list;

  // Set directly and not through w.enter, which would attach nuclide names to columns that are
  // pathways.
  report.context().enter("PATHWAY RISK SUMMARY");
  report.write(kPathwayHeader, {});
  // The order must match the column headings of kPathwayHeader; the genetic array below follows
  // the same order.
  const float fatal[] = {e.pathway_fatal[kIngestion],
                         e.pathway_fatal[kInhalation],
                         e.pathway_fatal[kAirImmersion],
                         e.pathway_fatal[kGroundSurface],
                         e.internal_fatal,
                         e.external_fatal,
                         e.all_pathway_fatal};
  const float genetic[] = {e.pathway_genetic[kIngestion],
                           e.pathway_genetic[kInhalation],
                           e.pathway_genetic[kAirImmersion],
                           e.pathway_genetic[kGroundSurface],
                           e.internal_genetic,
                           e.external_genetic,
                           e.all_pathway_genetic};
  for (float v : fatal) list.push(v);
  report.write(kFatalRow, list);
  list.clear();
  for (float v : genetic) list.push(v);
  report.write(kGeneticRow, list);
  list.clear();
  for (float v : fatal) list.push_tabbed(v);
  results.write(kRecord, list);
  list.clear();
  for (float v : genetic) list.push_tabbed(v);
  results.write(kRecord, list);

  Row fatal_row;
  Row genetic_row;
  for (int n = 1; n <= nn; ++n) {
    fatal_row.value[n] = e.nuclide_fatal[n];
    genetic_row.value[n] = e.nuclide_genetic[n];
  }
  fatal_row.total = e.all_pathway_fatal;
  genetic_row.total = e.all_pathway_genetic;

  w.enter("NUCLIDE RISK SUMMARY");
  // This early return leaves out the fatal and radon records too, so a results file reader must
  // expect fewer records from such a call.
  if (flag != 0) {
    w.row("GENETIC RISKS");
    w.record(genetic_row);
    return;
  }
  w.names(kNuclideHeader, slots);
  w.row("COLLECTIVE FATAL CANCER");
  w.report_row(kFatalRow, fatal_row);
  w.record(fatal_row);
  w.row("GENETIC RISKS");
  w.report_row(kGeneticRow, genetic_row);
  w.record(genetic_row);
  if (slots.radon_group) {
    w.row("% FROM RN-222");
    Row share;
    // The nuclide values are printed as stored, but the total is stored as a risk and converted
    // below: 0.5 out of 2 becomes 25.
    for (int n = 1; n <= nn; ++n) share.value[n] = e.radon_share[n];
    // A run without fatal effects has no share of them.
    share.total = ratio_percent(e.radon_share_total, e.all_pathway_fatal);
    w.report_row(kRadonRow, share);
    w.record(share);
  }
}

void write_nuclide_risk_tables(const SlotTable& slots, EffectsState& e, OutputUnit& report,
                               OutputUnit& results) {
  RowWriter w(slots, report, results);

  w.enter("FATAL CANCER RATE (DEATHS/YR)");
  report.write(kFatalTitle, {});
  w.names(kNuclideHeader, slots);
  report.write(kPathwaysLabel, {});
  write_table(slots,
              TableData{e.nuclide_pathway_fatal, e.pathway_fatal, e.internal_fatal,
                        e.external_fatal, e.all_pathway_fatal, e.nuclide_fatal, slots.radon_group},
              e.radon_share, w);

  w.enter("COLLECTIVE GENETIC EFFECT (EFFECTS/YR)");
  report.write(kGeneticTitle, {});
  w.names(kGeneticHeader, slots);
  report.write(kPathwaysLabel, {});
  // With radon_row false no radon line is written, but the shares left by the fatal table are
  // cleared, so radon_share ends at 0 for the nuclide slots.
  write_table(slots,
              TableData{e.nuclide_pathway_genetic, e.pathway_genetic, e.internal_genetic,
                        e.external_genetic, e.all_pathway_genetic, e.nuclide_genetic, false},
              e.radon_share, w);
}

}  // namespace kem
