// Format text of any kind. The input's first line is the format; the first byte after it
// picks how many values a statement takes (0 to 7) and which of a few chosen values they
// are; the rest is the file read under the format.
//
// Properties: a format either parses or is refused with a message that names it; under a
// format that parses, a write of values of the kinds its descriptors ask for never
// throws and ends its last record, and a read of the file fills its values or raises an
// InputError that names the file and the line, its reals finite. No crash, leak or hang.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/errors.h"
#include "records/format.h"
#include "records/format_walk.h"
#include "records/input_unit.h"
#include "records/output_unit.h"

namespace {

using kem::records::FormatItem;

// The edit descriptor that takes each value of a statement, in order.
struct DescriptorKinds {
  std::vector<FormatItem::Edit> edits;
  void literal(const FormatItem&) {}
  void skip(const FormatItem&) {}
  void slash() {}
  void reversion() {}
  void data(const FormatItem& item, std::size_t, int) { edits.push_back(item.edit); }
};

constexpr std::array<double, 8> kReals{0.0,
                                       -0.0,
                                       1.5,
                                       -9.99995,
                                       1.0e-40,
                                       3.0e38,
                                       std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN()};
constexpr std::array<long long, 4> kIntegers{0, -7, 123456, -2147483648LL};
constexpr std::array<std::string_view, 4> kTexts{"", "\t", "CS-137  ",
                                                 "A TEXT LONGER THAN ITS FIELD"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string_view text = input.substr(0, end);
  const std::string_view rest = end == std::string_view::npos ? "" : input.substr(end + 1);
  const unsigned choice = rest.empty() ? 0u : static_cast<unsigned char>(rest[0]);
  const std::string_view file = rest.empty() ? "" : rest.substr(1);

  std::optional<kem::records::Format> parsed;
  try {
    parsed.emplace(text);
  } catch (const std::invalid_argument& error) {
    if (std::string_view(error.what()).rfind("format \"", 0) != 0)
      kem::fuzz::fail("a refused format that is not named", error.what());
    return 0;
  }
  const kem::records::Format& format = *parsed;

  const std::size_t count = choice % 8;
  DescriptorKinds kinds;
  kem::records::walk_format(format, count, kinds);

  // A write of values of the kinds asked for.
  std::vector<kem::records::Value> values;
  for (std::size_t k = 0; k < kinds.edits.size(); ++k) {
    const unsigned pick = (choice >> 3) + static_cast<unsigned>(k);
    switch (kinds.edits[k]) {
      case FormatItem::Edit::A:
        values.emplace_back(kTexts[pick % kTexts.size()]);
        break;
      case FormatItem::Edit::I:
        values.emplace_back(kIntegers[pick % kIntegers.size()]);
        break;
      default:
        values.emplace_back(kReals[pick % kReals.size()]);
        break;
    }
  }
  std::string out;
  try {
    const int records = kem::records::render(format, values, out);
    if (records < 1 || out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
      kem::fuzz::fail("a write that does not end its last record", format.text());
  } catch (const std::exception& error) {
    kem::fuzz::fail("a write of the kinds asked for was refused", error.what());
  }

  // A read of the file into targets of the same kinds.
  std::vector<int> integers(kinds.edits.size());
  std::vector<float> reals(kinds.edits.size());
  std::vector<std::array<char, 8>> texts(kinds.edits.size());
  std::vector<kem::records::Target> targets;
  for (std::size_t k = 0; k < kinds.edits.size(); ++k) {
    switch (kinds.edits[k]) {
      case FormatItem::Edit::A:
        targets.emplace_back(texts[k].data(), texts[k].size());
        break;
      case FormatItem::Edit::I:
        targets.emplace_back(integers[k]);
        break;
      default:
        targets.emplace_back(reals[k]);
        break;
    }
  }
  kem::records::InputUnit unit;
  unit.open_text(std::string(file), "FORMAT.INP");
  try {
    if (unit.read(format, targets)) {
      for (std::size_t k = 0; k < kinds.edits.size(); ++k) {
        const FormatItem::Edit e = kinds.edits[k];
        if (e != FormatItem::Edit::A && e != FormatItem::Edit::I && !std::isfinite(reals[k]))
          kem::fuzz::fail("a real field read as a value that is not finite", format.text());
      }
    }
  } catch (const kem::InputError& error) {
    if (std::string_view(error.what()).rfind("FORMAT.INP: line ", 0) != 0)
      kem::fuzz::fail("an input error that does not name the file and line", error.what());
  }
  return 0;
}
