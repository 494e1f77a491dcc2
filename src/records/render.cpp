// Writing under a format: the shared walk (format_walk.h) with each data descriptor
// editing the next value into the record, or, for a statement whose values one pass
// takes, the steps of that walk laid out when the format was parsed (format_pass.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "records/edit.h"
#include "records/format_pass.h"
#include "records/format_walk.h"
#include "records/laid_out_exponent.h"
#include "records/output_unit.h"

namespace kem::records {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";
constexpr char kBlanks[kPutRoom] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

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

// Aw of `text` at `p`, which has room for the larger of w and the text's length: a shorter
// text stands right, a longer one keeps its first w characters, and a bare A (w = 0)
// writes the whole text. Returns the end of the field.
char* put_text_field(char* p, std::string_view text, std::size_t width) {
  const std::size_t shown = width == 0 ? text.size() : std::min(width, text.size());
  if (width > shown) {
    std::memset(p, ' ', width - shown);
    p += width - shown;
  }
  std::memcpy(p, text.data(), shown);
  return p + shown;
}

// The output of one write statement. The common fields (E editing of finite values,
// one-character texts such as the results file's tabs, short literals and blanks) are
// assembled in a buffer on the stack that goes to `out` in one piece; anything else is
// appended to `out` directly after what the buffer holds. X positions are written only
// when something follows them in the record.
class RenderRecords {
 public:
  RenderRecords(const Format& format, std::span<const Value> values, std::string& out)
      : format_(format), values_(values), out_(out) {}

  void literal(const FormatItem& item) {
    blanks();
    const std::size_t size = item.text.size();
    if (size <= kSmall) {
      room(size);
      std::memcpy(p_, item.text.data(), size);
      p_ += size;
    } else {
      flush();
      out_.append(item.text);
    }
  }
  void skip(const FormatItem& item) { pending_blanks_ += item.width; }
  void slash() { end_record(); }
  void reversion() { end_record(); }
  void data(const FormatItem& item, std::size_t index, int scale) {
    blanks();
    const Value& v = values_[index];
    if (v.kind() == Value::Kind::real && item.edit == FormatItem::Edit::E &&
        item.width <= kMaxField && std::isfinite(v.real())) {
      room(static_cast<std::size_t>(item.width + kPutRoom));
      p_ = put_exponent(v.real(), item.width, item.digits, scale, p_);
      return;
    }
    if (v.kind() == Value::Kind::text && item.edit == FormatItem::Edit::A) {
      const std::string_view text = v.text();
      const auto width = static_cast<std::size_t>(item.width);
      if (text.size() == 1 && width <= 1) {  // a results-file tab
        room(1);
        *p_++ = text[0];
        return;
      }
      if (width <= kSmall && text.size() <= kSmall) {
        room(std::max(width, text.size()));
        p_ = put_text_field(p_, text, width);
        return;
      }
    }
    flush();
    edit_value(format_, item, v, scale, out_);
  }
  // The record the statement ends in.
  int finish() {
    end_record();
    flush();
    return records_;
  }
  // What the buffer holds goes to `out`.
  void flush() {
    out_.append(buffer_, static_cast<std::size_t>(p_ - buffer_));
    p_ = buffer_;
  }

 private:
  static constexpr std::size_t kBuffer = 2048;
  static constexpr std::size_t kSmall = 256;  // literals and blanks this long are buffered
  static_assert(kBuffer >= static_cast<std::size_t>(kMaxField + kPutRoom) + kSmall);

  // Room for `size` more characters (size <= kMaxField + kPutRoom).
  void room(std::size_t size) {
    if (static_cast<std::size_t>(buffer_ + kBuffer - p_) < size) make_room();
  }
  void make_room();
  void blanks() {
    if (pending_blanks_ <= 0) return;
    const auto count = static_cast<std::size_t>(pending_blanks_);
    pending_blanks_ = 0;
    if (count <= static_cast<std::size_t>(kPutRoom)) {  // one store of blanks
      room(static_cast<std::size_t>(kPutRoom));
      std::memcpy(p_, kBlanks, sizeof kBlanks);
      p_ += count;
    } else if (count <= kSmall) {
      room(count);
      std::memset(p_, ' ', count);
      p_ += count;
    } else {
      flush();
      out_.append(count, ' ');
    }
  }
  void end_record() {
    room(kRecordEnd.size());
    std::memcpy(p_, kRecordEnd.data(), kRecordEnd.size());
    p_ += kRecordEnd.size();
    ++records_;
    pending_blanks_ = 0;
  }

  const Format& format_;
  std::span<const Value> values_;
  std::string& out_;
  int pending_blanks_ = 0;
  int records_ = 0;  // record ends appended
  char buffer_[kBuffer];
  char* p_ = buffer_;
};

// Out of line: the buffer rarely fills.
void RenderRecords::make_room() {
  flush();
}

}  // namespace

namespace {

// The record ends of a write statement, and nothing else.
class CountRecords {
 public:
  void literal(const FormatItem&) {}
  void skip(const FormatItem&) {}
  void slash() { ++records_; }
  void reversion() { ++records_; }
  void data(const FormatItem&, std::size_t, int) {}
  int finish() const { return records_ + 1; }

 private:
  int records_ = 0;
};

}  // namespace

int count_records(const Format& format, std::size_t value_count) {
  CountRecords records;
  walk_format(format, value_count, records);
  return records.finish();
}

namespace {

// The nX blanks before a field at `p`; returns their end.
char* put_blanks(char* p, int count) {
  if (count <= kPutRoom) {  // one store of blanks
    std::memcpy(p, kBlanks, sizeof kBlanks);
  } else {
    std::memset(p, ' ', static_cast<std::size_t>(count));
  }
  return p + count;
}

// A write statement from the steps of its format's first pass. Everything but the
// fields edited by the general rules goes to a buffer on the stack, which holds the
// whole pass (FormatPass::buffered), and from there to `out` in one piece.
int render_pass(const Format& format, std::span<const Value> values, std::string& out) {
  const FormatPass& pass = format.pass();
  char buffer[FormatPass::kMaxBuffered];
  char* p = buffer;
  auto flush = [&] {
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    p = buffer;
  };
  const char* const text = pass.text.data();
  const Value* value = values.data();
  const Value* const last = value + values.size();
  int records = 0;
  for (const PassStep& step : pass.steps) {
    if (step.kind == PassStep::Kind::text) {
      // A short text in one store of kPutRoom characters (the pass's text ends in room).
      const char* from = text + step.text_begin;
      if (step.text_size <= static_cast<std::uint32_t>(kPutRoom)) {
        std::memcpy(p, from, static_cast<std::size_t>(kPutRoom));
      } else {
        std::memcpy(p, from, step.text_size);
      }
      p += step.text_size;
      continue;
    }
    if (step.kind == PassStep::Kind::record_end) {
      std::memcpy(p, kRecordEnd.data(), kRecordEnd.size());
      p += kRecordEnd.size();
      ++records;
      continue;
    }
    if (value == last) break;  // the first data descriptor without a value
    const Value& v = *value++;
    p = put_blanks(p, step.blanks);
    const FormatItem& item = format.items()[static_cast<std::size_t>(step.item)];
    switch (step.kind) {
      case PassStep::Kind::exponent:
        if (v.kind() == Value::Kind::real) {
          if (char* end = put_laid_out_exponent(v.real(), step.layout, p)) {
            p = end;
          } else if (std::isfinite(v.real())) {
            p = put_exponent(v.real(), item.width, item.digits, step.scale, p);
          } else {
            flush();
            edit_exponent(v.real(), item.width, item.digits, step.scale, out);
          }
          continue;
        }
        break;
      case PassStep::Kind::text_field:
        if (v.kind() == Value::Kind::text) {
          const std::string_view t = v.text();
          if (step.width == 1 && !t.empty()) {  // a results-file tab
            *p++ = t[0];
          } else {  // w >= 1: the field is w characters, as the pass counts it
            p = put_text_field(p, t, static_cast<std::size_t>(step.width));
          }
          continue;
        }
        break;
      default:
        break;
    }
    flush();  // what came before a refused value stays written
    edit_value(format, item, v, step.scale, out);
  }
  std::memcpy(p, kRecordEnd.data(), kRecordEnd.size());
  p += kRecordEnd.size();
  flush();
  return records + 1;
}

}  // namespace

int render(const Format& format, std::span<const Value> values, std::string& out) {
  const FormatPass& pass = format.pass();
  if (pass.laid_out && values.size() <= pass.values) return render_pass(format, values, out);
  return render_walked(format, values, out);
}

int render_walked(const Format& format, std::span<const Value> values, std::string& out) {
  RenderRecords records(format, values, out);
  try {
    walk_format(format, values.size(), records);
  } catch (...) {
    records.flush();  // what came before a refused value stays written
    throw;
  }
  return records.finish();
}

}  // namespace kem::records
