/*
 * Splits a deck's text into line offsets, so that a field can be read or replaced by line and
 * column. Reading and replacing index the offsets unchecked, so callers ask has_line first. A
 * replacement can shift the lines after it, so it ends by building the offsets anew.
 */
#include "run/api_deck_text.h"

#include <algorithm>

namespace kem {

DeckText::DeckText(std::string_view text) : text_(text) {
  std::size_t start = 0;
  // A final line end adds no empty line: "a\nb\n" has two lines, and an empty text has none.
  while (start < text_.size()) {
    std::size_t end = text_.find('\n', start);
    const std::size_t next = end == std::string::npos ? text_.size() : end + 1;
    if (end == std::string::npos) end = text_.size();
    if (end > start && text_[end - 1] == '\r') --end;
    starts_.push_back(start);
    ends_.push_back(end);
    start = next;
  }
}

bool DeckText::has_line(int line) const {
  return line >= 1 && static_cast<std::size_t>(line) <= starts_.size();
}

std::string DeckText::columns(int line, const DeckField& field) const {
  const auto i = static_cast<std::size_t>(line - 1);
  const std::string_view text = std::string_view(text_).substr(starts_[i], ends_[i] - starts_[i]);
  const auto first = static_cast<std::size_t>(field.first_column - 1);
  const auto width = static_cast<std::size_t>(field.width());
  std::string out = first < text.size() ? std::string(text.substr(first, width)) : std::string();
  out.resize(width, ' ');
  return out;
}

void DeckText::replace_columns(int line, const DeckField& field, const std::string& text) {
  const auto i = static_cast<std::size_t>(line - 1);
  std::string content = text_.substr(starts_[i], ends_[i] - starts_[i]);
  const auto first = static_cast<std::size_t>(field.first_column - 1);
  const std::size_t end = first + text.size();
  const std::size_t original = content.size();
  if (content.size() < end) content.resize(end, ' ');
  content.replace(first, text.size(), text);
  // Blanks added past the line's old end are left off: a short line reads as blanks.
  const std::size_t last = content.find_last_not_of(' ');
  // On a line of 12 characters, "ABC" and seven blanks put in columns 21-30 leave 23 characters;
  // an all-blank text leaves the 12.
  content.resize(std::max(original, last == std::string::npos ? 0 : last + 1));
  text_.replace(starts_[i], ends_[i] - starts_[i], content);
  // The lines after this one move by the change in length.
  *this = DeckText(text_);
}

}  // namespace kem
