/*
 * Turns the values a writer left in its context into one phrase for a message, stripping blank
 * padding and leaving out whatever is empty.
 */
#include "records/write_context.h"

namespace kem::records {
namespace {

std::string_view trimmed(std::string_view s) {
  const std::size_t begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

}  // namespace

std::string describe(const WriteContext& context, std::string_view file_name, int real_index) {
  std::string text;
  auto part = [&text](std::string_view s) {
    if (s.empty()) return;
    // After the last year the text is already filled, so the next part follows a comma and gets no
    // "IN ".
    text += text.empty() ? "IN " : ", ";
    text += s;
  };
  if (context.after_years) {
    text = "AFTER THE LAST YEAR";
  } else if (context.year > 0) {
    part("YEAR " + std::to_string(context.year));
  }
  if (context.table != nullptr) part(context.table);
  part(trimmed(context.row));
  if (context.column_name != nullptr)
    part(trimmed(context.column_name(context.columns, real_index)));
  part(file_name);
  return text;
}

}  // namespace kem::records
