// The named-field deck both ways. Byte 0 chooses: even, the rest is a TOML deck; odd, a
// fixed-column deck. A TOML deck is refused with an InputError naming the file and line,
// or it gives a deck whose fixed-column text reads back to the same values bit for bit
// and whose TOML text reads back to the same deck. A fixed-column deck is refused with an
// InputError, or its TOML text gives back the same fixed-column text, record for record.
#include <bit>
#include <cstdint>
#include <string>

#include "deck/deck_content.h"
#include "deck/deck_toml.h"
#include "fuzz_support.h"
#include "records/errors.h"

namespace {

bool same(const kem::FieldScalar& a, const kem::FieldScalar& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

bool same_fields(const kem::FieldMap& a, const kem::FieldMap& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, value] : a) {
    const auto it = b.find(name);
    if (it == b.end() || !same(value, it->second)) return false;
  }
  return true;
}

void expect_same(const kem::DeckContent& a, const kem::DeckContent& b, const char* what) {
  bool ok = same_fields(a.run_wide, b.run_wide) && a.nuclides.size() == b.nuclides.size();
  for (std::size_t n = 0; ok && n < a.nuclides.size(); ++n)
    ok = a.nuclides[n].name == b.nuclides[n].name &&
         same_fields(a.nuclides[n].values, b.nuclides[n].values);
  if (!ok) kem::fuzz::fail(what, "the values differ");
}

// Lines of a text as the deck reader takes them, joined with LF.
std::string normalized(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    kem::DeckContent deck;
    try {
      deck = kem::deck_from_toml(text, "site.toml");
    } catch (const kem::InputError& e) {
      if (e.file != "site.toml") kem::fuzz::fail("refusal without the file", e.what());
      return 0;
    }
    std::string fixed;
    try {
      fixed = kem::fixed_deck_text(deck);
    } catch (const kem::DeckFieldError& e) {
      kem::fuzz::fail("a deck read from TOML that cannot be written", e.what());
    }
    expect_same(deck, kem::read_deck_content(fixed, "KEM.INP"), "fixed columns");
    expect_same(deck, kem::deck_from_toml(kem::deck_toml_text(deck), "again.toml"), "TOML");
    return 0;
  }
  kem::DeckContent deck;
  try {
    deck = kem::read_deck_content(text, "KEM.INP");
  } catch (const kem::InputError& e) {
    if (e.file != "KEM.INP") kem::fuzz::fail("refusal without the file", e.what());
    return 0;
  }
  const kem::DeckContent back = kem::deck_from_toml(kem::deck_toml_text(deck), "site.toml");
  expect_same(deck, back, "TOML");
  const std::string fixed = kem::fixed_deck_text(back);
  const std::string expected = normalized(text);
  if (fixed != expected) kem::fuzz::fail("the deck written back differs", fixed);
  return 0;
}
