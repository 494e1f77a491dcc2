// kem check --explain: every field as read with its unit and domain, the values the reader
// derives, the check's problems and warnings marked at their fields, as text and as JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::run_tool;

// The small example site with one field replaced (line, first column, width, text).
fs::path small_site_with(const std::string& name, int line, int first, int width,
                         const std::string& text) {
  const fs::path dir = test::make_run_directory("explain-" + name);
  std::vector<std::string> lines =
      test::lines_of(test::read_file(fs::path(KEM_SOURCE_DIR) / "examples/small-site/KEM.INP"));
  if (line > 0) {
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    l.resize(std::max(l.size(), static_cast<std::size_t>(first - 1 + width)), ' ');
    l.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(width),
              std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text);
  }
  std::string deck;
  for (const std::string& l : lines) deck += l + "\n";
  test::write_file(dir / "KEM.INP", deck);
  return dir;
}

const json* field_of(const json& doc, int line, const std::string& name) {
  for (const json& card : doc["cards"])
    if (card["line"] == line)
      for (const json& f : card["fields"])
        if (f["name"] == name) return &f;
  return nullptr;
}

const json* derived_of(const json& doc, const std::string& name, const json& nuclide = json()) {
  for (const json& d : doc["derived"])
    if (d["name"] == name && d["nuclide"] == nuclide) return &d;
  return nullptr;
}

TEST(CheckExplain, JsonGivesEveryFieldAsReadAndTheValuesDerivedFromThem) {
  const fs::path dir = small_site_with("plain", 0, 0, 0, "");
  const test::ToolRun run = run_tool({"check", "--explain", "--format", "json", dir.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  const json doc = json::parse(run.out);
  EXPECT_EQ(doc["nuclide_count"], 5);
  EXPECT_EQ(doc["cards"].size(), 28u + 8u * 5u);
  EXPECT_TRUE(doc["ok"].get<bool>());
  struct Row {
    int line;
    int deck_line;
    std::string field;
    std::string text;
    double value;
    std::string unit;
    std::string domain;
  };
  const Row rows[] = {
      {__LINE__, 2, "nuclide_count", "5", 5.0, "nuclides", ""},
      {__LINE__, 12, "length_parallel", "40.", 40.0, "m", "0 or more"},
      {__LINE__, 19, "indoor_fraction", "0.65", 0.65, "-", "0 to 1"},
      // Block B of RA-226, the fourth nuclide: lines 34 + 3 x 3 = 43 to 45.
      {__LINE__, 44, "kd_waste", "350.", 350.0, "mL/g", "0 or more"},
      // Under 1P,E11.4 a value with its exponent reads as written.
      {__LINE__, 57, "risk_factor_fatal_cancer_ingestion", "6.5000E-10", 6.5e-10, "per Bq",
       "0 or more"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const json* f = field_of(doc, row.deck_line, row.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ((*f)["text"], row.text);
    EXPECT_NEAR((*f)["value"].get<double>(), row.value, 1e-6 * row.value);
    EXPECT_EQ((*f)["unit"], row.unit);
    EXPECT_EQ((*f)["domain"], row.domain);
    EXPECT_EQ((*f)["check"], "ok");
  }
  // 30 m x 40 m; 1.55 g/cm^3 x 0.15 m x 1000; CS-137's four inventories 1.5E9 + 4.2E9 +
  // 5.0E8 + 1.2E9.
  struct Derived {
    int line;
    std::string name;
    json nuclide;
    double value;
    bool echoed;
  };
  const Derived derived[] = {
      {__LINE__, "contaminated_area", json(), 1200.0, true},
      {__LINE__, "soil_surface_density", json(), 232.5, true},
      {__LINE__, "total_inventory", "CS-137", 7.4e9, true},
      {__LINE__, "site_width", json(), 30.0, false},
  };
  for (const Derived& row : derived) {
    SCOPED_TRACE(row.line);
    const json* d = derived_of(doc, row.name, row.nuclide);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR((*d)["value"].get<double>(), row.value, 1e-6 * row.value);
    EXPECT_EQ((*d)["echoed"], row.echoed);
  }
}

TEST(CheckExplain, MarksTheFieldsOfProblemsAndWarnings) {
  struct Row {
    int line;
    std::string name;
    int deck_line, first, width;
    std::string text;
    std::string field;
    std::string check;  // of that field
    int status;
  };
  const Row rows[] = {
      {__LINE__, "share-100", 4, 41, 10, "100.", "drinking_from_well", "problem", 1},
      {__LINE__, "no-point", 57, 12, 11, "65E-10", "risk_factor_fatal_cancer_ingestion", "warning",
       0},
      {__LINE__, "legal", 19, 31, 10, "0.6", "indoor_fraction", "ok", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const fs::path dir = small_site_with(row.name, row.deck_line, row.first, row.width, row.text);
    const test::ToolRun json_run =
        run_tool({"check", "--explain", "--format", "json", dir.string()});
    EXPECT_EQ(json_run.status, row.status);
    const json doc = json::parse(json_run.out);
    const json* f = field_of(doc, row.deck_line, row.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ((*f)["check"], row.check);
    EXPECT_EQ(doc["ok"].get<bool>(), row.status == 0);

    // The text form marks the same row and lists the message at its end.
    const test::ToolRun text_run = run_tool({"check", "--explain", dir.string()});
    EXPECT_EQ(text_run.status, row.status);
    const std::vector<std::string> lines = test::lines_of(text_run.out);
    // A field of the nuclide cards stands on the card of every nuclide: one row is marked.
    int marked = 0, unmarked = 0;
    for (const std::string& l : lines) {
      if (!l.starts_with("  " + row.field + " ")) continue;
      const bool mark = row.check == "problem"   ? l.ends_with("<- PROBLEM")
                        : row.check == "warning" ? l.ends_with("<- warning")
                                                 : false;
      ++(mark ? marked : unmarked);
      EXPECT_TRUE(mark || l.find("<-") == std::string::npos) << l;
    }
    EXPECT_EQ(marked, row.check == "ok" ? 0 : 1) << text_run.out;
    EXPECT_GE(unmarked, row.check == "ok" ? 1 : 0);
    if (row.check != "ok") {
      const std::string start = row.check + ": KEM.INP: line " + std::to_string(row.deck_line);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.starts_with(start);
      })) << text_run.out;
    }
  }
}

// A deck the reader stops on: its cards are still listed as read, without derived values.
TEST(CheckExplain, AnUnreadableDeckIsListedAsFarAsItStands) {
  const fs::path dir = small_site_with("letter-o", 44, 21, 10, "35O.");
  const test::ToolRun run = run_tool({"check", "--explain", "--format", "json", dir.string()});
  EXPECT_EQ(run.status, 1);
  const json doc = json::parse(run.out);
  const json* f = field_of(doc, 44, "kd_waste");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE((*f)["readable"].get<bool>());
  EXPECT_TRUE((*f)["value"].is_null());
  EXPECT_EQ((*f)["check"], "problem");
  EXPECT_TRUE(doc["derived"].empty());
}

// --format belongs to --explain; a format the tool does not write is a usage error.
TEST(CheckExplain, FormatWithoutExplainOrUnknownIsAUsageError) {
  const fs::path dir = small_site_with("usage", 0, 0, 0, "");
  struct Row {
    int line;
    std::vector<std::string> args;
    int status;
  };
  const Row rows[] = {
      {__LINE__, {"check", "--format", "json", dir.string()}, 2},
      {__LINE__, {"check", "--explain", "--format", "xml", dir.string()}, 2},
      {__LINE__, {"check", "--explain", "--format", "text", dir.string()}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(run_tool(row.args).status, row.status);
  }
}

}  // namespace
}  // namespace kem::app
