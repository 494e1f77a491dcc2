/*
 * Looks up one number in the text of a report: a forward search through the headings fixes where
 * to start, and a scan of the lines from there picks the row by its first word.
 */
#include "app/report_text.h"

#include <sstream>
#include <stdexcept>

namespace kem::test_report {

double value_after(const std::string& report, const std::vector<std::string_view>& anchors,
                   std::string_view label, std::size_t index) {
  std::size_t pos = 0;
  for (std::string_view anchor : anchors) {
    // The search resumes at the first character of the heading just found, not past it, so the
    // same heading given twice matches the same place.
    pos = report.find(anchor, pos);
    if (pos == std::string::npos) throw std::runtime_error("no heading " + std::string(anchor));
  }
  std::istringstream lines(report.substr(pos));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first) || first != label) continue;
    std::string word;
    for (std::size_t i = 0; words >> word; ++i) {
      if (i == index) return std::stod(word);
    }
    throw std::runtime_error("line " + std::string(label) + " has too few numbers");
  }
  throw std::runtime_error("no line " + std::string(label));
}

}  // namespace kem::test_report
