// The deck field table: a deck written from it reads back through the deck reader into
// the values written, and the table's layout is sound.
#include "deck/deck_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "deck/deck_builder.h"
#include "records/format.h"
#include "records/input_unit.h"

namespace kem {
namespace {

// With two nuclides the cards of the second follow those of the first in each block, so a wrong
// step from one nuclide to the next shows.
constexpr int kNuclides = 2;
// Slots count from 1; the empty entry at 0 lets a slot index the array directly.
const std::array<std::string, kNuclides + 1> kNames = {"", "CS-137", "SR-90"};

// A value that can stand in its field; distinct over fields and slots so that a field
// read into the wrong place shows.
struct Written {
  // Only the member that matches the field's kind is set; the other two keep these defaults.
  int integer = 0;
  float real = 0.0f;
  std::string text;
};

float parsed(const std::string& text) {
  // The expected value is made from decimal text, like the value in a deck, so the comparisons
  // after reading can be exact.
  return std::strtof(text.c_str(), nullptr);
}

// Fields whose value the reader bounds or uses as a divisor: values inside the bounds.
const std::map<std::string_view, std::string_view> kChosen = {
    {"active_soil_depth", "0.25"},
    {"deep_infiltration_fraction", "0.03"},
    {"runoff_fraction_top", "0.045"},
    {"runoff_fraction_natural", "0.055"},
    {"watershed_infiltration_fraction", "0.0625"},
    {"irrigated_fraction", "0.0375"},
    {"irrigation_rate", "0.0875"},
};

// `index` is the field's one-based place in the field table and `slot` is 0 for a run-wide field.
// Both go into the numbers, so a value turning up in another field or slot can be recognised.
Written value_for(const DeckField& f, int index, int slot, bool application_mode) {
  Written w;
  switch (f.kind) {
    case FieldKind::text:
      // A nuclide's text fields all carry the name of its slot, so the cards of one nuclide agree.
      if (f.is_nuclide_field())
        w.text = kNames[static_cast<std::size_t>(slot)];
      else
        w.text = "FIELD " + std::string(f.name);
      break;
    case FieldKind::integer:
      w.integer = 11 + index;
      // These integers steer the reading and cannot be arbitrary: the years must pass the check of
      // the run length, the nuclide count must equal the number of nuclides written, and the
      // application years go with the kind of card A on the deck.
      if (f.name == "simulation_years") w.integer = 600;
      if (f.name == "nuclide_count") w.integer = kNuclides;
      if (f.name == "application_years") w.integer = application_mode ? 37 : -7;
      break;
    case FieldKind::real: {
      std::string text;
      if (auto it = kChosen.find(f.name); it != kChosen.end()) {
        text = it->second;
      } else if (f.domain == FieldDomain::fraction || f.domain == FieldDomain::at_most_one) {
        // Inside the field's domain, and still distinct: 0.1101 and so on.
        text = "0." + std::to_string(1000 * slot + 101 + index);
      } else if (f.scale_factor != 0) {
        std::array<char, 32> buf{};
        // Slot 2 and index 57 give 2.057E-09, four significant digits that an E field with four
        // decimals can hold.
        std::snprintf(buf.data(), buf.size(), "%d.%03dE-09", slot, index);
        text = buf.data();
      } else {
        // Slot 2 and index 57 give 2158.25. A quarter is exact in binary, so the fraction adds no
        // rounding.
        text = std::to_string(1000 * slot + 101 + index) + ".25";
      }
      w.real = parsed(text);
      break;
    }
  }
  return w;
}

bool in_deck(const DeckField& f, bool application_mode) {
  // Both layouts of card A stand on the same lines of the deck, so writing the two would mix their
  // fields. Each mode keeps one of them.
  if (f.nuclide_card == NuclideCard::a_inventory) return !application_mode;
  if (f.nuclide_card == NuclideCard::a_application) return application_mode;
  return true;
}

// The deck's lines and the value of every field, by field and slot.
struct WrittenDeck {
  std::vector<std::string> lines;
  // The key is the field's name and the slot, 0 for run-wide fields. The name is a view that owns
  // no text, so it relies on the field table staying in place.
  std::map<std::pair<std::string_view, int>, Written> values;
  std::string text() const {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
  }
};

WrittenDeck write_deck(bool application_mode) {
  WrittenDeck deck;
  // Two nuclides make 28 + 16 = 44 lines. They start empty because write_field pads a line up to
  // the columns it needs.
  deck.lines.assign(static_cast<std::size_t>(28 + 8 * kNuclides), std::string());
  int index = 0;
  for (const DeckField& f : deck_fields()) {
    // Counted before the fields of the other mode are left out, so a field has the same index, and
    // mostly the same value, in both decks.
    ++index;
    if (!in_deck(f, application_mode)) continue;
    const int last_slot = f.is_nuclide_field() ? kNuclides : 0;
    // A run-wide field goes through once with slot 0, a nuclide field once for each of the slots 1
    // and 2.
    for (int slot = f.is_nuclide_field() ? 1 : 0; slot <= last_slot; ++slot) {
      const Written w = value_for(f, index, slot, application_mode);
      const int line =
          f.is_nuclide_field() ? nuclide_card_line(f.nuclide_card, kNuclides, slot) : f.card;
      // Card lines count from 1, the vector from 0. Taking the line by reference lets the fields
      // of one card gather in the same string.
      std::string& text = deck.lines[static_cast<std::size_t>(line - 1)];
      switch (f.kind) {
        case FieldKind::text:
          write_field(text, f, w.text);
          break;
        case FieldKind::integer:
          write_field(text, f, w.integer);
          break;
        case FieldKind::real:
          write_field(text, f, w.real);
          break;
      }
      deck.values[{f.name, slot}] = w;
    }
  }
  return deck;
}

// The value the reader keeps for a field as written, where it changes it on purpose.
float expected_real(const DeckField& f, const WrittenDeck& deck, const test::DeckRun& run,
                    int slot) {
  const float written = deck.values.at({f.name, slot}).real;
  if (f.name.ends_with("_ground_surface"))
    return written / (run.values.soil_bulk_density * 1000.0f) / 3.1536e7f;
  return written;
}

void check_read_back(const WrittenDeck& deck, test::DeckRun& run, bool application_mode) {
  // The model refers to the values, slots and layers of the run, so the pointers field_ref returns
  // lead to what the reader stored and not to copies.
  DeckModel model{run.values, run.slots, run.layers};
  // These fields do not keep the number on the card: the top inventories are divided between the
  // active and the top layer. A plain comparison would fail, so they are left out here.
  std::set<std::string_view> adjusted = {"absorbing_inventory_top", "solidified_inventory_top",
                                         "metal_inventory_top"};
  if (application_mode)
    adjusted.insert(
        {"input_top_layer_thickness", "input_bottom_layer_thickness", "release_start_year"});
  for (const DeckField& f : deck_fields()) {
    // Fields without a place in the model, such as the comment cards, have nothing to compare.
    if (!in_deck(f, application_mode) || !f.is_stored() || adjusted.contains(f.name)) continue;
    const int last_slot = f.is_nuclide_field() ? kNuclides : 0;
    for (int slot = f.is_nuclide_field() ? 1 : 0; slot <= last_slot; ++slot) {
      SCOPED_TRACE(std::string(f.name) + " slot " + std::to_string(slot));
      const Written& w = deck.values.at({f.name, slot});
      const FieldRef ref = field_ref(f, model, slot);
      switch (f.kind) {
        case FieldKind::integer:
          // std::get throws when the reference holds another type, so a field whose kind disagrees
          // with its storage fails the test as well.
          EXPECT_EQ(*std::get<int*>(ref), w.integer);
          break;
        case FieldKind::real:
          EXPECT_EQ(*std::get<float*>(ref), expected_real(f, deck, run, slot));
          break;
        case FieldKind::text: {
          const std::span<char> chars = std::get<std::span<char>>(ref);
          std::string expected = w.text;
          // The stored text fills its whole array, so the expected text is brought to the same
          // length with blanks before the comparison.
          expected.resize(chars.size(), ' ');
          EXPECT_EQ(std::string(chars.begin(), chars.end()), expected);
          break;
        }
      }
    }
  }
}

TEST(DeckFields, InventoryDeckWrittenFromTheTableReadsBackIntoEveryField) {
  const WrittenDeck deck = write_deck(false);
  auto run = test::read_deck(deck.text(), "deck_fields_inventory");
  ASSERT_EQ(run->ending, test::DeckRun::Ending::read) << run->message;
  check_read_back(deck, *run, false);
  // The top-layer inventories are split with the active layer (case A: d < h1).
  const float d = deck.values.at({"active_soil_depth", 0}).real;
  const float h1 = deck.values.at({"input_top_layer_thickness", 0}).real;
  for (int slot = 1; slot <= kNuclides; ++slot) {
    SCOPED_TRACE(slot);
    const float top = deck.values.at({"absorbing_inventory_top", slot}).real;
    // The two parts must add up to the inventory on the card. They are rounded separately, so the
    // comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(run->layers.absorbing_inventory[kActive][static_cast<std::size_t>(slot)] +
                        run->layers.absorbing_inventory[kTop][static_cast<std::size_t>(slot)],
                    top);
    // The active layer gets the share d / h1 of the top inventory: with d = 0.25 and an h1 of 250
    // that would be a thousandth.
    EXPECT_FLOAT_EQ(run->layers.absorbing_inventory[kActive][static_cast<std::size_t>(slot)],
                    top * d / h1);
    const float metal = deck.values.at({"metal_inventory_top", slot}).real;
    // For metal only the sum is checked, not how it is divided.
    EXPECT_FLOAT_EQ(run->layers.metal_inventory[kActive][static_cast<std::size_t>(slot)] +
                        run->layers.metal_inventory[kTop][static_cast<std::size_t>(slot)],
                    metal);
  }
}

TEST(DeckFields, ApplicationDeckWrittenFromTheTableReadsBackIntoEveryField) {
  const WrittenDeck deck = write_deck(true);
  auto run = test::read_deck(deck.text(), "deck_fields_application");
  ASSERT_EQ(run->ending, test::DeckRun::Ending::read) << run->message;
  check_read_back(deck, *run, true);
  // An application deck has one layer to start with: the top thickness becomes the active soil
  // depth and the bottom one zero. The rate goes into the active layer undivided, so it is
  // compared exactly.
  EXPECT_EQ(run->values.input_top_layer_thickness, run->layers.geometry.active_soil_depth);
  EXPECT_EQ(run->values.input_bottom_layer_thickness, 0.0f);
  EXPECT_EQ(run->values.release_start_year, 0);
  EXPECT_EQ(run->layers.absorbing_inventory[kActive][1],
            deck.values.at({"application_rate", 1}).real);
}

TEST(DeckFields, NamesAreUniqueAndFound) {
  std::set<std::string_view> names;
  for (const DeckField& f : deck_fields()) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(names.insert(f.name).second) << "duplicate name";
    // The address is compared, so the search must return the entry of the table itself; the later
    // of two entries with one name would fail here too.
    EXPECT_EQ(find_deck_field(f.name), &f);
    for (const char c : f.name)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  }
  // The two lookups differ on an unknown name: find_deck_field returns null, deck_field throws.
  EXPECT_EQ(find_deck_field("no_such_field"), nullptr);
  EXPECT_THROW(deck_field("no_such_field"), DeckFieldError);
}

TEST(DeckFields, ColumnsOfACardLieInsideItAndDoNotOverlap) {
  std::map<std::pair<int, NuclideCard>, std::vector<const DeckField*>> cards;
  // The kind of nuclide card is part of the key, which keeps apart the two layouts of card A.
  for (const DeckField& f : deck_fields()) cards[{f.card, f.nuclide_card}].push_back(&f);
  // Every run-wide card and every layout of the nuclide cards has its fields.
  EXPECT_EQ(cards.size(), 28u + 9u);
  for (const auto& [card, fields] : cards) {
    // Indexed by the column itself, 1 to 80; entry 0 stays unused.
    std::array<bool, 81> used{};
    for (const DeckField* f : fields) {
      SCOPED_TRACE(card_label(*f) + " " + std::string(f->name));
      EXPECT_GE(f->first_column, 1);
      EXPECT_LE(f->last_column, 80);
      EXPECT_LE(f->first_column, f->last_column);
      // The bounds are tested again because a failed EXPECT does not stop the test, and a bad
      // column would then index outside the array.
      for (int c = f->first_column; c <= f->last_column && c <= 80 && c >= 1; ++c) {
        EXPECT_FALSE(used[static_cast<std::size_t>(c)]) << "column " << c;
        used[static_cast<std::size_t>(c)] = true;
      }
    }
  }
}

// Where each data item of a read format stands: first column, width, "F10.0"-like
// descriptor and scale factor, with groups repeated.
struct FormatColumn {
  int first;
  int width;
  std::string edit;
  int scale;
};

// Walks the items in [from, to) and calls itself for groups. Column and scale are references, so
// each repetition goes on where the last one ended: 2(5X,F10.0) from column 1 puts its data items
// in columns 6 and 21.
void walk(const records::Format& format, std::size_t from, std::size_t to, int& column, int& scale,
          std::vector<FormatColumn>& out) {
  const auto& items = format.items();
  for (std::size_t i = from; i < to; ++i) {
    const records::FormatItem& item = items[i];
    using K = records::FormatItem::Kind;
    switch (item.kind) {
      case K::skip:
        column += item.width;
        break;
      case K::scale:
        // As in Fortran, a scale factor holds for all items after it until the next one, also
        // beyond the end of a group.
        scale = item.scale;
        break;
      case K::data: {
        // Rebuilds the descriptor in the spelling of the field table. Only F and E carry decimals,
        // so the others come out as "A1" or "I5".
        std::string edit(1, static_cast<char>(item.edit));
        edit += std::to_string(item.width);
        if (item.edit == records::FormatItem::Edit::F || item.edit == records::FormatItem::Edit::E)
          edit += "." + std::to_string(item.digits);
        out.push_back({column, item.width, edit, scale});
        column += item.width;
        break;
      }
      case K::group_begin: {
        const auto end = static_cast<std::size_t>(item.partner);
        for (int r = 0; r < item.repeat; ++r) walk(format, i + 1, end, column, scale, out);
        // The partner is the end of the group. Going on from there keeps the body, already walked
        // for each repetition, from being walked once more.
        i = end;
        break;
      }
      default:
        break;
    }
  }
}

TEST(DeckFields, EveryFieldStandsWhereTheCardsReadFormatPutsADataItem) {
  for (const DeckCard& card : deck_cards()) {
    const records::Format format(card.format);
    std::vector<FormatColumn> columns;
    int column = 1;
    int scale = 0;
    walk(format, 0, format.items().size(), column, scale, columns);
    for (const DeckField* f : fields_of_card(card)) {
      SCOPED_TRACE(card_label(*f) + " " + std::string(f->name));
      // This one field covers eight data items of width 1, so the comparison with a single item
      // below would fail on the width.
      if (f->edit == "8A1") {  // the name of card B1, character by character
        ASSERT_GE(columns.size(), 8u);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(columns[static_cast<std::size_t>(k)].edit, "A1");
        EXPECT_EQ(f->first_column, 1);
        EXPECT_EQ(f->last_column, 8);
        continue;
      }
      const auto it = std::find_if(columns.begin(), columns.end(), [&](const FormatColumn& c) {
        return c.first == f->first_column;
      });
      // The iterator is used right after, so a missing item must end the test here.
      ASSERT_NE(it, columns.end()) << "no data item in column " << f->first_column;
      EXPECT_EQ(it->width, f->width());
      EXPECT_EQ(it->edit, f->edit);
      EXPECT_EQ(it->scale, f->scale_factor);
      EXPECT_EQ(f->digits(), f->edit.starts_with("E") ? 4 : 0);
    }
  }
}

TEST(DeckFields, ASlotOutsideTheSlotTableIsRefused) {
  auto values = std::make_unique<DeckValues>();
  auto slots = std::make_unique<SlotTable>();
  auto layers = std::make_unique<Layers>();
  DeckModel model{*values, *slots, *layers};
  // The first slot is 1, so 0 is refused like a negative one, and kMaxSlots + 1 is the first above
  // the range.
  for (const int slot : {0, -1, kMaxSlots + 1}) {
    SCOPED_TRACE(slot);
    // One field is stored in the slot table and the other in the layers, so the refusal is checked
    // for both.
    EXPECT_THROW(field_ref(deck_field("kd_waste"), model, slot), DeckFieldError);
    EXPECT_THROW(field_ref(deck_field("metal_inventory_bottom"), model, slot), DeckFieldError);
  }
  // The highest slot is still valid and must lead to the last row of the array.
  EXPECT_EQ(std::get<float*>(field_ref(deck_field("kd_waste"), model, kMaxSlots)),
            &slots->kd[kMaxSlots][2]);
  // Run-wide fields take no slot; the comment cards are not stored.
  EXPECT_EQ(std::get<float*>(field_ref(deck_field("wind_speed"), model)), &values->wind_speed);
  EXPECT_EQ(std::get<float*>(field_ref(deck_field("active_soil_depth"), model)),
            &layers->geometry.active_soil_depth);
  EXPECT_TRUE(
      std::holds_alternative<std::monostate>(field_ref(deck_field("comment_card_7"), model)));
}

TEST(DeckFields, NuclideCardLinesFollowTheThreeBlocks) {
  struct Case {
    int line;
    NuclideCard card;
    int count;
    int n;
    int expected;
  };
  // Block A takes one line per nuclide, block B three and block C four. For 3 nuclides B starts at
  // 28 + 3 + 1 = 32, so B1 of the third is 32 + 2 * 3 = 38. C starts at 28 + 3 + 9 + 1 = 41, and
  // C4 of the third is 41 + 2 * 4 + 3 = 52.
  const Case cases[] = {
      {__LINE__, NuclideCard::a_inventory, 3, 1, 29},
      {__LINE__, NuclideCard::a_inventory, 3, 3, 31},
      {__LINE__, NuclideCard::b1, 3, 1, 32},
      {__LINE__, NuclideCard::b3, 3, 1, 34},
      {__LINE__, NuclideCard::b1, 3, 3, 38},
      {__LINE__, NuclideCard::c1, 3, 1, 41},
      {__LINE__, NuclideCard::c4, 3, 3, 52},
      {__LINE__, NuclideCard::a_application, 1, 1, 29},
      {__LINE__, NuclideCard::c4, 1, 1, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(nuclide_card_line(c.card, c.count, c.n), c.expected);
  }
}

TEST(DeckFields, ValuesAreWrittenInAFormTheReaderReadsAsWritten) {
  struct Case {
    int line;
    std::string_view field;
    float value;
    std::string_view text;  // trimmed
  };
  // A text such as 3E6 can go without a point where the field has no implied decimals, since no
  // digit is then taken as one.
  const Case cases[] = {
      {__LINE__, "irrigation_rate", 0.001f, "0.001"},
      {__LINE__, "stream_flow_rate", 3.0e6f, "3E6"},
      {__LINE__, "basement_pressure_drop", -2.5f, "-2.5"},
      {__LINE__, "upward_diffusivity", 4.0e-5f, "4E-5"},
      {__LINE__, "well_to_stream_distance", 0.0f, "0"},
      // Under 1P a field without an exponent would read a tenth of its value, and
      // without a point its last four digits as decimals.
      {__LINE__, "risk_factor_fatal_cancer_inhalation", 2.5f, "2.5E0"},
      {__LINE__, "risk_factor_genetic_ingestion", 1.16e-7f, "1.16E-7"},
      {__LINE__, "deep_exposure_coefficient", 100.0f, "100.E0"},
      {__LINE__, "decay_constant", 0.0230f, "0.023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DeckField& f = deck_field(c.field);
    const std::string text = field_text(f, c.value);
    EXPECT_EQ(static_cast<int>(text.size()), f.width());
    // The text is right-justified, so only leading blanks are cut. An entirely blank field would
    // make substr throw and fail the test.
    EXPECT_EQ(text.substr(text.find_first_not_of(' ')), c.text);
  }
}

TEST(DeckFields, AValueTooPreciseForItsFieldIsRoundedToTheClosestItHolds) {
  const DeckField& f = deck_field("solubility");
  // The sign and the exponent E-20 leave five of the ten columns for digits and point. A form such
  // as -1.235E-20 fits and is off by about 3.5e-4 of the value, inside the tolerance below.
  const float value = -1.23456789e-20f;
  const std::string text = field_text(f, value);
  ASSERT_EQ(text.size(), 10u);
  std::string why;
  float read = 0.0f;
  ASSERT_TRUE(records::read_real_field(text, 0, 0, read, why)) << why;
  // The ratio is compared because the difference of two numbers near 1e-20 would pass under almost
  // any tolerance, even if the field read as zero.
  EXPECT_NEAR(read / value, 1.0f, 5e-4f) << text;
}

TEST(DeckFields, AValueThatDoesNotFitNamesCardFieldAndValue) {
  struct Case {
    int line;
    std::string_view field;
    // The type held here picks the overload of write_field, so the rows can also offer a field a
    // value of the wrong kind.
    std::variant<int, float, std::string> value;
    std::vector<std::string_view> in_message;
  };
  // Some values are too long, such as 123456 for five columns or 81 characters for a card of 80.
  // Others have no number to write, such as NAN, or are of the wrong kind, such as 2.5 for an
  // integer field or the text 4.0 for a real one.
  const Case cases[] = {
      {__LINE__, "simulation_years", 123456, {"card 2", "simulation_years", "123456", "1-5"}},
      {__LINE__, "dispersion_option", -12345, {"card 28", "dispersion_option", "-12345"}},
      {__LINE__, "report_interval", 2.5f, {"card 2", "report_interval", "2.5"}},
      {__LINE__, "run_title", std::string(81, 'X'), {"card 1", "run_title"}},
      {__LINE__, "nuclide_name", std::string("PU-239-LONG"), {"nuclide card A", "PU-239-LONG"}},
      {__LINE__, "wind_speed", std::nanf(""), {"card 17", "wind_speed", "NAN"}},
      {__LINE__, "kd_waste", INFINITY, {"nuclide card B2", "kd_waste", "INF"}},
      {__LINE__, "wind_speed", std::string("4.0"), {"card 17", "wind_speed", "4.0"}},
      {__LINE__, "run_title", 3, {"card 1", "run_title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const DeckField& f = deck_field(c.field);
    std::string line;
    try {
      std::visit(
          [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
              write_field(line, f, std::string_view(v));
            else
              write_field(line, f, v);
          },
          c.value);
      // Reached only when write_field accepts the value. An exception of another type is not
      // caught below and fails the test too.
      ADD_FAILURE() << "no error";
    } catch (const DeckFieldError& e) {
      for (std::string_view part : c.in_message)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    // A refused value must leave the line as it was: no padding and no part of the text.
    EXPECT_TRUE(line.empty()) << "the line was written: " << line;
  }
}

TEST(DeckFields, WriteFieldPadsAShortLineAndKeepsTheOtherColumns) {
  std::string line = "TEST";
  write_field(line, deck_field("dispersion_option"), 3);
  // The field ends in column 65 and the number is right-justified: 4 characters, 60 blanks and the
  // digit.
  EXPECT_EQ(line, "TEST" + std::string(60, ' ') + "3");
  write_field(line, deck_field("stability_class"), 6);
  EXPECT_EQ(line.size(), 70u);
  // The second field ends in column 70, so the line grows by five columns and the 3 written before
  // keeps its place.
  EXPECT_EQ(line.substr(60), "    3    6");
}

}  // namespace
}  // namespace kem
