// The output walk of a format: literals, blanks, record breaks and scale factors act as
// they come, each data descriptor takes the next value, and format reversion starts a
// new record at the last top-level group.
#include <stdexcept>
#include <string>

#include "records/edit.h"
#include "records/output_unit.h"

namespace kem::records {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";
constexpr int kMaxDepth = 16;

[[noreturn]] void wrong_value(const Format& format, const FormatItem& item, const Value& v) {
  static constexpr const char* kKinds[] = {"an integer", "a real", "a text"};
  throw std::invalid_argument("format \"" + std::string(format.text()) +
                              "\": " + kKinds[static_cast<int>(v.kind())] + " value for the " +
                              static_cast<char>(item.edit) + " descriptor");
}

void edit_value(const Format& format, const FormatItem& item, const Value& v, int scale,
                std::string& out) {
  using Edit = FormatItem::Edit;
  switch (item.edit) {
    case Edit::A:
      if (v.kind() != Value::Kind::text) wrong_value(format, item, v);
      return edit_text(v.text(), item.width, out);
    case Edit::I:
      if (v.kind() != Value::Kind::integer) wrong_value(format, item, v);
      return edit_integer(v.integer(), item.width, out);
    case Edit::F:
      if (v.kind() != Value::Kind::real) wrong_value(format, item, v);
      return edit_fixed(v.real(), item.width, item.digits, scale, out);
    case Edit::E:
      if (v.kind() != Value::Kind::real) wrong_value(format, item, v);
      return edit_exponent(v.real(), item.width, item.digits, scale, out);
    case Edit::G:
      if (v.kind() != Value::Kind::real) wrong_value(format, item, v);
      return edit_general(v.real(), item.width, item.digits, scale, out);
    case Edit::none:
      break;
  }
  wrong_value(format, item, v);
}

}  // namespace

int render(const Format& format, std::span<const Value> values, std::string& out) {
  const std::vector<FormatItem>& items = format.items();
  const int count = static_cast<int>(items.size());
  std::size_t next_value = 0;
  int scale = 0;
  int pending_blanks = 0;  // X positions: written only when something follows them
  int repeats_left[kMaxDepth];
  int depth = 0;
  bool took_value = false;  // a value was taken since the last (re)start
  int records = 0;          // record ends appended
  int i = 0;
  for (;;) {
    if (i == count) {  // the final right parenthesis
      if (next_value == values.size() || !took_value) break;
      out.append(kRecordEnd);
      ++records;
      pending_blanks = 0;
      took_value = false;
      i = format.reversion_point();
      continue;
    }
    const FormatItem& item = items[static_cast<std::size_t>(i)];
    switch (item.kind) {
      case FormatItem::Kind::literal:
        if (pending_blanks > 0) {
          out.append(static_cast<std::size_t>(pending_blanks), ' ');
          pending_blanks = 0;
        }
        out.append(item.text);
        break;
      case FormatItem::Kind::skip:
        pending_blanks += item.width;
        break;
      case FormatItem::Kind::slash:
        out.append(kRecordEnd);
        ++records;
        pending_blanks = 0;
        break;
      case FormatItem::Kind::scale:
        scale = item.scale;
        break;
      case FormatItem::Kind::data:
        if (next_value == values.size()) {
          out.append(kRecordEnd);
          return records + 1;
        }
        if (pending_blanks > 0) {
          out.append(static_cast<std::size_t>(pending_blanks), ' ');
          pending_blanks = 0;
        }
        edit_value(format, item, values[next_value++], scale, out);
        took_value = true;
        break;
      case FormatItem::Kind::group_begin:
        if (depth == kMaxDepth) throw std::invalid_argument("format groups nested too deep");
        repeats_left[depth++] = item.repeat;
        break;
      case FormatItem::Kind::group_end:
        if (--repeats_left[depth - 1] > 0) {
          i = item.partner + 1;
          continue;
        }
        --depth;
        break;
    }
    ++i;
  }
  out.append(kRecordEnd);
  return records + 1;
}

}  // namespace kem::records
