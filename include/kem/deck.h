#ifndef KEM_DECK_H
#define KEM_DECK_H
// A deck as a value: the fixed-column text of KEM.INP, read from a file or given as text,
// with its fields read and written by name through the deck field table (the names,
// units, cards and columns of docs/deck-format.md).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kem/diagnostic.h"
#include "kem/export.h"

namespace kem {

// A value of a deck field: an integer field's int, a real field's value as the model reads
// it (a float, held exactly in the double), a text field's characters.
using FieldSetting = std::variant<int, double, std::string>;

struct FieldValue {
  FieldSetting value;
  std::string unit;  // "m/yr", "mL/g", "-" for a pure number or fraction, "" for text
  std::string text;  // the field's columns as they stand on the deck
};

// One field of the deck field table.
struct FieldInfo {
  std::string name;  // "hydraulic_conductivity", "kd_aquifer"
  std::string card;  // "card 12", "nuclide card B2"
  bool per_nuclide = false;
  int first_column = 0;
  int last_column = 0;
  std::string kind;  // "integer", "real" or "text"
  std::string edit;  // the edit descriptor it is read under: "F10.0", "I5", "A8", "E10.3"
  std::string unit;
  std::string meaning;
  std::string domain;  // "any value", "0 or more", "0 to 1", "at most 1", "" when unchecked
};

// Every field of the deck, run-wide cards first, in the order of docs/deck-format.md.
KEM_API std::vector<FieldInfo> deck_field_table();

class KEM_API Deck {
 public:
  // KEM.INP read whole, as a run reads it (at most 64 MiB): `path` is the file or a run
  // directory that holds it. The deck remembers its directory: a run of it finds the
  // climate file there first. A DeckError names the file when it cannot be read.
  static Deck read(const std::filesystem::path& path);
  // The deck's bytes. Nothing is checked until a field is asked for, the deck is checked
  // or run.
  static Deck from_text(std::string text);
  // The deck of the named-field TOML form (kem deck new writes one; docs/user-guide.md),
  // written as the fixed-column deck. A DeckError names `name` and the line of a TOML
  // syntax error, an unknown table or field, a missing field, a value of the wrong kind or
  // one that cannot be written exactly in its columns.
  static Deck from_toml(std::string_view toml, const std::string& name = "deck.toml");

  // The fixed-column text of KEM.INP, as read or as the setters left it.
  const std::string& text() const { return text_; }
  // The directory the deck was read from; empty for a deck given as text.
  const std::filesystem::path& directory() const { return directory_; }

  // The nuclides of block A in deck order, trailing blanks removed. A DeckError when the
  // deck's nuclide count or cards cannot be read.
  std::vector<std::string> nuclides() const;

  // A run-wide field by name, with its unit: get("hydraulic_conductivity"). A DeckError for
  // an unknown name, a nuclide field, or a field whose text cannot be read.
  FieldValue get(std::string_view field) const;
  // A field of one nuclide's cards: get("kd_aquifer", "SR-90").
  FieldValue get(std::string_view field, std::string_view nuclide) const;

  // Writes a value into the field's columns. The text written reads back to exactly the
  // value: a real is taken as the float nearest to it, written in the shortest form the
  // field reads back bit for bit; an integer field takes an int (or a double holding
  // one); a text field is left-justified. A DeckError names the field and leaves the deck
  // as it was for a value that cannot be written exactly in the field's width, one that
  // is not finite, or of a kind the field cannot hold. Domains are not checked here:
  // check() and a run do that.
  void set(std::string_view field, const FieldSetting& value);
  void set(std::string_view field, std::string_view nuclide, const FieldSetting& value);

  // Every problem that stops a run of this deck or keeps it from being read, and every
  // warning, as the deck check finds them (the run's own start-up on a scratch state: no
  // file is written). The climate file is looked for as run() looks for it with default
  // options. Empty: fit to run without a remark.
  std::vector<Diagnostic> check() const;

 private:
  std::string text_;
  std::filesystem::path directory_;
};

}  // namespace kem

#endif  // KEM_DECK_H
