// The folders of the model are layers: a folder includes only itself and the folders
// below it, so a procedure can be understood (and tested) without what calls it. The
// order, bottom up: records, ground, deck, hydrology, transport, exposure, effects, run.
// The public header kem/kem.h is implemented by run alone; app/ sits on top of all.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>

namespace kem {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 8> kLayers = {
    "records", "ground", "deck", "hydrology", "transport", "exposure", "effects", "run"};

int layer_of(std::string_view folder) {
  for (std::size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == folder) return static_cast<int>(i);
  return -1;
}

TEST(Layering, NoFolderIncludesAFolderAboveIt) {
  const fs::path src = fs::path(KEM_SOURCE_DIR) / "src";
  static const std::regex kInclude(R"re(^\s*#\s*include\s+"([a-z_]+)/)re");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), src);
    const std::string folder = rel.begin()->string();
    const int own = layer_of(folder);
    ASSERT_GE(own, 0) << "a folder outside the layers: " << folder;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string target = m[1].str();
      const bool api = target == "kem" && folder == "run";
      const int other = layer_of(target);
      EXPECT_TRUE(api || (other >= 0 && other <= own))
          << rel.string() << ":" << number << " includes " << target << "/ (" << folder
          << " is below it)";
    }
  }
  EXPECT_GT(files, 100);
}

TEST(Layering, ThePublicHeaderStandsAlone) {
  const fs::path include = fs::path(KEM_SOURCE_DIR) / "include" / "kem";
  static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
  for (const auto& entry : fs::directory_iterator(include)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      EXPECT_EQ(m[1].str().rfind("kem/", 0), 0u) << entry.path() << " includes " << m[1];
    }
  }
}

}  // namespace
}  // namespace kem
