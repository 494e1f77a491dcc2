// One workbook with a sheet per table: a bold header row of names with their units
// (frozen), then the rows; numbers are cells of numbers, labels cells of text.
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "cli/tool_error.h"
#include "export/export_tables.h"
#include "records/new_file.h"
#include "results/utf8_text.h"

namespace kem::app {
namespace {

void check(lxw_error error, const std::filesystem::path& path) {
  if (error != LXW_NO_ERROR) {
    throw ToolError("cannot write " + path.string() + ": " + lxw_strerror(error));
  }
}

// A directory of this process's own beside the workbook, where the library writes it under
// a name that no one else can put a link at; removed with what it holds.
class PrivateDirectory {
 public:
  explicit PrivateDirectory(const std::filesystem::path& beside) {
    std::string name = (beside.parent_path() / ("." + beside.filename().string() + ".XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr) {
      const int error = errno;
      throw ToolError(beside.string() + ": cannot write: " + records::system_reason(error));
    }
    path_ = name;
  }
  ~PrivateDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes the workbook at `path`, a name in a private directory.
void write_workbook(const ResultsTables& results, const std::filesystem::path& path);

}  // namespace

std::filesystem::path write_xlsx_workbook(const ResultsTables& results,
                                          const std::filesystem::path& out_dir) {
  const std::filesystem::path path = out_dir / "KEM.xlsx";
  // Written in a private directory, then renamed into place: never a partial workbook,
  // never through a link.
  const PrivateDirectory scratch(path);
  const std::filesystem::path draft = scratch.path() / "KEM.xlsx";
  try {
    write_workbook(results, draft);
  } catch (const ToolError& e) {
    std::string message = e.what();
    const std::string draft_name = draft.string();
    if (const std::size_t at = message.find(draft_name); at != std::string::npos)
      message.replace(at, draft_name.size(), path.string());
    throw ToolError(message, e.status());
  }
  if (std::string error = records::rename_into_place(draft, path); !error.empty())
    throw ToolError(error);
  return path;
}

namespace {

// "2026-12-25T07:51:38Z" as a time; 0 (the library's "now") for a text of another form.
std::time_t utc_time(const std::string& text) {
  std::tm tm{};
  if (::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm) == nullptr) return 0;
  return ::timegm(&tm);
}

// The document's properties say what the workbook holds and where it comes from: the
// run's title, the version that ran, when, and the digests of the deck, the climate file
// and the results file (also as custom properties, one each). The creation time is the
// end of the run, so the same run exports to the same properties.
void set_properties(lxw_workbook* book, const RunInfo& run, const std::filesystem::path& path) {
  std::string title = run.title;
  std::string subject = "kem results" + (run.location.empty() ? "" : ": " + run.location);
  std::string author = "kem";
  std::string category = "radiological risk assessment";
  std::string keywords;
  for (const std::string& n : run.nuclides) keywords += (keywords.empty() ? "" : ", ") + n;
  std::string comments;
  std::vector<std::pair<const char*, std::string>> custom;
  if (run.provenance) {
    const Provenance& p = *run.provenance;
    author = "kem " + p.kem_version;
    comments =
        "Run by kem " + p.kem_version + ", ended " + p.ended + "; KEM.INP SHA-256 " +
        p.deck_sha256 +
        (p.climate_file.empty() ? "" : "; " + p.climate_file + " SHA-256 " + p.climate_sha256) +
        "; KEM.GRP SHA-256 " + p.results_sha256;
    custom = {{"kem_version", p.kem_version},       {"run_ended", p.ended},
              {"deck_sha256", p.deck_sha256},       {"climate_file", p.climate_file},
              {"climate_sha256", p.climate_sha256}, {"results_sha256", p.results_sha256}};
  } else {
    comments = "No run record KEM.RUN.json; KEM.INP SHA-256 now " + run.deck_sha256;
    custom = {{"deck_sha256_now", run.deck_sha256}};
  }
  custom.push_back({"exported_by", std::string("kem ") + KEM_VERSION});
  lxw_doc_properties properties{};
  properties.title = title.data();
  properties.subject = subject.data();
  properties.author = author.data();
  properties.category = category.data();
  properties.keywords = keywords.data();
  properties.comments = comments.data();
  properties.created = run.provenance ? utc_time(run.provenance->ended) : 0;
  check(workbook_set_properties(book, &properties), path);
  for (const auto& [name, value] : custom) {
    // The library refuses an empty value: a climate file the run did not read is left out.
    if (!value.empty()) check(workbook_set_custom_property_string(book, name, value.c_str()), path);
  }
}

void write_workbook(const ResultsTables& results, const std::filesystem::path& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  if (book == nullptr) throw ToolError("cannot create " + path.string());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* number = workbook_add_format(book);
  format_set_num_format(number, "0.00000E+00");
  try {
    set_properties(book, results.run(), path);
    std::vector<Table> tables = results.tables();
    tables.push_back(run_info_table(results.run()));
    for (const Table& table : tables) {
      // Sheet names are the table names: at most 31 characters of [a-z0-9_].
      lxw_worksheet* sheet = workbook_add_worksheet(book, table.name.c_str());
      if (sheet == nullptr)
        throw ToolError("cannot add the sheet " + table.name + " to " + path.string());
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        auto col = static_cast<lxw_col_t>(c);
        check(worksheet_write_string(sheet, 0, col, header_text(table.columns[c]).c_str(), bold),
              path);
        worksheet_set_column(sheet, col, col, c == 0 ? 14.0 : 16.0, nullptr);
      }
      worksheet_freeze_panes(sheet, 1, 0);
      for (std::size_t r = 0; r < table.rows.size(); ++r) {
        auto row = static_cast<lxw_row_t>(r + 1);
        const auto& cells = table.rows[r];
        for (std::size_t c = 0; c < cells.size(); ++c) {
          auto col = static_cast<lxw_col_t>(c);
          if (!is_number(cells[c])) {
            // The workbook holds UTF-8 only, as KEM.json does.
            const std::string text = utf8_text(std::get<std::string>(cells[c]));
            if (!text.empty())
              check(worksheet_write_string(sheet, row, col, text.c_str(), nullptr), path);
            continue;
          }
          double v = std::get<double>(cells[c]);
          if (!std::isfinite(v)) {
            check(worksheet_write_string(sheet, row, col, number_text(v).c_str(), nullptr), path);
          } else {
            bool whole = v == std::floor(v) && std::fabs(v) < 1.0e6;
            check(worksheet_write_number(sheet, row, col, v, whole ? nullptr : number), path);
          }
        }
      }
    }
  } catch (...) {
    workbook_close(book);
    throw;
  }
  check(workbook_close(book), path);
}

}  // namespace
}  // namespace kem::app
