#pragma once
// The lines of a deck's text, found in place, and a field's columns read or replaced; line
// ends (LF or CR LF) and everything outside the columns are kept byte for byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_fields.h"

namespace kem {

class DeckText {
 public:
  explicit DeckText(std::string_view text);

  bool has_line(int line) const;
  // Columns first..last of a 1-based line, blanks beyond a short line.
  std::string columns(int line, const DeckField& field) const;
  // Puts `text` (the field's width) in the field's columns, padding a short line with
  // blanks up to the field's last character that is not one.
  void replace_columns(int line, const DeckField& field, const std::string& text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;  // of each line
  std::vector<std::size_t> ends_;    // before its line end
};

}  // namespace kem
