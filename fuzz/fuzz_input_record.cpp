// Reading records under each input format of the deck and the climate files. The first
// byte of an input picks the format, the second the number of values a read statement
// takes (fewer than the format holds, as many, or more, so that format reversion reads
// further records); the rest is the file, read statement by statement to its end.
//
// Properties: a read either fills its values or raises an InputError that names the file
// and the line; a real read is always a finite single value; nothing else escapes.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "records/errors.h"
#include "records/format.h"
#include "records/input_unit.h"

namespace {

using kem::records::Target;
enum class Kind { integer, real, text1, text8, text80 };

struct InputFormat {
  const char* text;
  int values_per_pass;  // data descriptors of one pass through the format
  // The kind of the k-th value (0-based) of a statement, format reversion included.
  Kind (*kind)(int k);
};

// Written from the formats' texts, independently of the reader's walk.
constexpr std::array<InputFormat, 10> kFormats{{
    {"(A80)", 1, [](int) { return Kind::text80; }},
    {"(16I5)", 16, [](int) { return Kind::integer; }},
    {"(8F10.0)", 8, [](int) { return Kind::real; }},
    {"(6F10.0,2I5)", 8, [](int k) { return k % 8 < 6 ? Kind::real : Kind::integer; }},
    {"(A8,2X,7F10.0)", 8, [](int k) { return k % 8 == 0 ? Kind::text8 : Kind::real; }},
    {"(8A1,2X,7F10.0)", 15, [](int k) { return k % 15 < 8 ? Kind::text1 : Kind::real; }},
    // Reversion resumes at the group: every value after the name is a real.
    {"(A8,3X,4(1P,E11.4,2X))", 5, [](int k) { return k == 0 ? Kind::text8 : Kind::real; }},
    {"(12F5.1)", 12, [](int) { return Kind::real; }},
    {"(2X,12F6.2)", 12, [](int) { return Kind::real; }},
    {"(I2,1X,I2,1X,24(F3.0),2X)", 26, [](int k) { return k < 2 ? Kind::integer : Kind::real; }},
}};

const std::vector<kem::records::Format>& parsed_formats() {
  static const std::vector<kem::records::Format> formats = [] {
    std::vector<kem::records::Format> v;
    for (const InputFormat& f : kFormats) v.emplace_back(f.text);
    return v;
  }();
  return formats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t which = data[0] % kFormats.size();
  const InputFormat& input_format = kFormats[which];
  const kem::records::Format& format = parsed_formats()[which];
  // 1 .. two passes and a half.
  const int count = 1 + data[1] % (input_format.values_per_pass * 5 / 2);

  std::vector<int> integers(static_cast<std::size_t>(count));
  std::vector<float> reals(static_cast<std::size_t>(count));
  std::vector<std::string> texts(static_cast<std::size_t>(count));
  std::vector<Target> targets;
  targets.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const auto at = static_cast<std::size_t>(k);
    switch (input_format.kind(k)) {
      case Kind::integer:
        targets.emplace_back(integers[at]);
        break;
      case Kind::real:
        targets.emplace_back(reals[at]);
        break;
      case Kind::text1:
      case Kind::text8:
      case Kind::text80: {
        const Kind kind = input_format.kind(k);
        texts[at].assign(kind == Kind::text1 ? 1 : kind == Kind::text8 ? 8 : 80, '\0');
        targets.emplace_back(texts[at].data(), texts[at].size());
        break;
      }
    }
  }

  const auto path = kem::fuzz::scratch_directory() / "RECORDS.INP";
  kem::fuzz::write_file(path, data + 2, size - 2);
  kem::records::InputUnit unit;
  unit.open(path, "RECORDS.INP");
  try {
    int last_line = 0;
    while (unit.read(format, targets)) {
      if (unit.line_number() <= last_line) kem::fuzz::fail("a read consumed no record", "");
      last_line = unit.line_number();
      for (int k = 0; k < count; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (input_format.kind(k) == Kind::real && !std::isfinite(reals[at]))
          kem::fuzz::fail("a real field read as a value that is not finite", format.text());
        if (input_format.kind(k) != Kind::integer && input_format.kind(k) != Kind::real &&
            texts[at].find('\0') != std::string::npos &&
            std::string_view(reinterpret_cast<const char*>(data + 2), size - 2).find('\0') ==
                std::string_view::npos)
          kem::fuzz::fail("a text value was not filled", format.text());
      }
    }
  } catch (const kem::InputError& error) {
    const std::string_view message = error.what();
    if (message.rfind("RECORDS.INP: line ", 0) != 0)
      kem::fuzz::fail("an input error that does not name the file and line", message);
  }
  return 0;
}
