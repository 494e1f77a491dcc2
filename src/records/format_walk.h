#pragma once
// The walk of a parsed format that reading and writing share: literals, blanks, record
// breaks and scale factors act as they come, each data descriptor takes the next value
// (or field), groups repeat, and when the list is done with values still to go, format
// reversion starts a new record at the last top-level group. The statement ends at the
// first data descriptor without a value, or at the final right parenthesis when every
// value was taken or none was taken since the last (re)start.
//
// The walker knows the order; the visitor knows what each item does to its record:
//   void literal(const FormatItem&);      text (written, or skipped on input)
//   void skip(const FormatItem&);         nX
//   void slash();                         one record break
//   void data(const FormatItem&, std::size_t index, int scale);  the value `index`
//   void reversion();                     the record break of format reversion
#include <cstddef>
#include <vector>

#include "records/format.h"

namespace kem::records {

template <typename Visitor>
void walk_format(const Format& format, std::size_t value_count, Visitor& visitor) {
  const std::vector<FormatItem>& items = format.items();
  const FormatItem* const first = items.data();
  const FormatItem* const last = first + items.size();
  // The parser refuses deeper nesting, so the count of open groups stays within this.
  int repeats_left[kMaxGroupNesting];
  int depth = 0;
  std::size_t next_value = 0;
  int scale = 0;
  bool took_value = false;  // a value was taken since the last (re)start
  const FormatItem* item = first;
  for (;;) {
    if (item == last) {  // the final right parenthesis
      if (next_value == value_count || !took_value) return;
      visitor.reversion();
      took_value = false;
      item = first + format.reversion_point();
      continue;
    }
    switch (item->kind) {
      case FormatItem::Kind::literal:
        visitor.literal(*item);
        break;
      case FormatItem::Kind::skip:
        visitor.skip(*item);
        break;
      case FormatItem::Kind::slash:
        visitor.slash();
        break;
      case FormatItem::Kind::scale:
        scale = item->scale;
        break;
      case FormatItem::Kind::data:
        if (next_value == value_count) return;
        visitor.data(*item, next_value++, scale);
        took_value = true;
        break;
      case FormatItem::Kind::group_begin:
        repeats_left[depth++] = item->repeat;
        break;
      case FormatItem::Kind::group_end:
        if (--repeats_left[depth - 1] > 0) {
          item = first + item->partner + 1;
          continue;
        }
        --depth;
        break;
    }
    ++item;
  }
}

}  // namespace kem::records
