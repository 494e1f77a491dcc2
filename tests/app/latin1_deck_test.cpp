// A legacy deck with Latin-1 text (a title, a nuclide name): KEM.OUT keeps the raw bytes;
// KEM.json, KEM.html and KEM.xlsx are valid UTF-8, checked by parsing them (JSON) and by
// decoding them with iconv, and carry the text as its Latin-1 characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli.h"
#include "kem/kem.h"
#include "results/utf8_text.h"
#include "support/test_support.h"

namespace kem::app {
namespace {

namespace fs = std::filesystem;

TEST(Utf8Text, DeckBytesBecomeValidUtf8) {
  struct Row {
    int line;
    std::string bytes;
    std::string text;
  };
  const Row rows[] = {
      {__LINE__, "PLAIN ASCII", "PLAIN ASCII"},
      {__LINE__, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                // UTF-8 already
      {__LINE__, "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},                        // Latin-1 e acute
      {__LINE__, "5 \xB5Sv", "5 \xC2\xB5Sv"},                              // micro sign
      {__LINE__, "\xC3\xA9 and \xE9", "\xC3\x83\xC2\xA9 and \xC3\xA9"},    // mixed: all Latin-1
      {__LINE__, "\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // overlong slash
      {__LINE__, "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
      {__LINE__, "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // beyond U+10FFFF
      {__LINE__, "\xE2\x82", "\xC3\xA2\xC2\x82"},                          // cut short
      {__LINE__, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // four bytes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(utf8_text(row.bytes), row.text);
  }
}

// The small site with a Latin-1 title and TC-99 renamed "TC-99" e-acute on its cards.
fs::path latin1_run() {
  const fs::path dir = test::make_run_directory("latin1-deck");
  std::string deck = test::read_file(test::reference_case("small_site") / "KEM.INP");
  const std::size_t title_end = deck.find('\n');
  deck.replace(0, title_end, "ANCIEN D\xC9P\xD4T - \xE9t\xE9 1987, 5 \xB5Sv");
  for (std::size_t at; (at = deck.find("TC-99 ")) != std::string::npos;)
    deck.replace(at, 6, "TC-99\xE9");
  test::write_file(dir / "KEM.INP", deck);
  const RunResult run = run_assessment(dir);
  if (run.outcome != Outcome::completed) throw std::runtime_error(run.message);
  return dir;
}

int kem(std::vector<std::string> args) {
  args.insert(args.begin(), "kem");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStdout();
  const int status = run_cli(static_cast<int>(argv.size()) - 1, argv.data());
  testing::internal::GetCapturedStdout();
  return status;
}

// iconv decodes the whole file as UTF-8, strictly.
bool decodes_as_utf8(const fs::path& file) {
  const std::string command = "iconv -f UTF-8 -t UTF-8 '" + file.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

const std::string kTitle = "ANCIEN D\xC3\x89P\xC3\x94T - \xC3\xA9t\xC3\xA9 1987, 5 \xC2\xB5Sv";
const std::string kNuclide = "TC-99\xC3\xA9";

TEST(Latin1Deck, ReportKeepsTheRawBytesAndEveryExportIsUtf8) {
  const fs::path dir = latin1_run();
  const std::string report = test::read_file(dir / "KEM.OUT");
  EXPECT_NE(report.find("ANCIEN D\xC9P\xD4T - \xE9t\xE9 1987, 5 \xB5Sv"), std::string::npos);
  EXPECT_NE(report.find("TC-99\xE9"), std::string::npos);

  ASSERT_EQ(kem({"export", dir.string(), "-f", "json"}), 0);
  const nlohmann::json document =
      nlohmann::json::parse(test::read_file(dir / "export" / "KEM.json"));
  EXPECT_EQ(document["run"]["title"], kTitle);
  EXPECT_EQ(document["run"]["nuclides"][2], kNuclide);

  ASSERT_EQ(kem({"report", dir.string()}), 0);
  EXPECT_TRUE(decodes_as_utf8(dir / "KEM.html"));
  const std::string page = test::read_file(dir / "KEM.html");
  EXPECT_NE(page.find(kTitle), std::string::npos);

  ASSERT_EQ(kem({"export", dir.string(), "-f", "xlsx"}), 0);
  if (std::system("command -v unzip > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "unzip is not installed: the workbook's strings are not read";
  const fs::path strings = dir / "sharedStrings.xml";
  const std::string unzip = "unzip -p '" + (dir / "export" / "KEM.xlsx").string() +
                            "' xl/sharedStrings.xml > '" + strings.string() + "'";
  ASSERT_EQ(std::system(unzip.c_str()), 0);
  EXPECT_TRUE(decodes_as_utf8(strings));
  EXPECT_NE(test::read_file(strings).find(kNuclide), std::string::npos);
}

}  // namespace
}  // namespace kem::app
