#include "records/format_pass.h"

#include <string>

#include "records/format.h"
#include "records/format_walk.h"

namespace kem::records {
namespace {

// The items one pass visits and the values it takes, group repeats multiplied out (the
// parser bounds both by kMaxFormatPass).
struct PassSize {
  long long items = 0;
  long long values = 0;
};

PassSize pass_size(const Format& format) {
  PassSize size;
  long long times[kMaxGroupNesting + 1];
  int depth = 0;
  times[0] = 1;
  for (const FormatItem& item : format.items()) {
    if (item.kind == FormatItem::Kind::group_begin) {
      times[depth + 1] = times[depth] * item.repeat;
      ++depth;
    }
    size.items += times[depth];
    if (item.kind == FormatItem::Kind::data) size.values += times[depth];
    if (item.kind == FormatItem::Kind::group_end) --depth;
  }
  return size;
}

// Takes the steps down as the walk of one pass visits the items.
class PassBuilder {
 public:
  PassBuilder(const Format& format, FormatPass& pass) : format_(format), pass_(pass) {}

  void literal(const FormatItem& item) {
    run_.append(static_cast<std::size_t>(pending_blanks_), ' ');
    pending_blanks_ = 0;
    run_ += item.text;
  }
  void skip(const FormatItem& item) { pending_blanks_ += item.width; }
  void slash() {
    end_run();
    pending_blanks_ = 0;  // blanks at the end of a record are not written
    PassStep step;
    step.kind = PassStep::Kind::record_end;
    add(step, 2);
  }
  void reversion() {}  // not reached: the walk takes one pass's values
  void data(const FormatItem& item, std::size_t, int scale) {
    end_run();
    PassStep step;
    step.item = static_cast<int>(&item - format_.items().data());
    step.scale = scale;
    step.blanks = pending_blanks_;
    pending_blanks_ = 0;
    step.kind = PassStep::Kind::other;
    std::size_t size = 0;
    if (item.edit == FormatItem::Edit::E) {
      step.layout = lay_out_exponent(item.width, item.digits, scale);
      if (step.layout.start[0] >= 0 || step.layout.start[1] >= 0) {
        step.kind = PassStep::Kind::exponent;
        size = static_cast<std::size_t>(item.width);
      }
    } else if (item.edit == FormatItem::Edit::A && item.width > 0 &&
               static_cast<std::size_t>(item.width) <= FormatPass::kMaxBuffered) {
      step.kind = PassStep::Kind::text_field;
      step.width = item.width;
      size = static_cast<std::size_t>(item.width);
    }
    add(step, static_cast<std::size_t>(step.blanks) + size);
  }
  // The end of the pass: blanks still pending are not written.
  void finish() {
    end_run();
    pass_.buffered += 2 + static_cast<std::size_t>(kPutRoom);  // the last record end, room
    pass_.text.append(static_cast<std::size_t>(kPutRoom), ' ');
  }

 private:
  void end_run() {
    if (run_.empty()) return;
    PassStep step;
    step.kind = PassStep::Kind::text;
    step.text_begin = static_cast<std::uint32_t>(pass_.text.size());
    step.text_size = static_cast<std::uint32_t>(run_.size());
    pass_.text += run_;
    add(step, run_.size());
    run_.clear();
  }
  void add(const PassStep& step, std::size_t buffered) {
    pass_.steps.push_back(step);
    pass_.buffered += buffered;
  }

  const Format& format_;
  FormatPass& pass_;
  std::string run_;  // literal text and blanks not yet taken down
  int pending_blanks_ = 0;
};

}  // namespace

FormatPass lay_out_pass(const Format& format) {
  FormatPass pass;
  const PassSize size = pass_size(format);
  if (size.items > static_cast<long long>(FormatPass::kMaxSteps)) return pass;
  pass.values = static_cast<std::size_t>(size.values);
  PassBuilder builder(format, pass);
  walk_format(format, pass.values, builder);
  builder.finish();
  pass.laid_out = pass.buffered <= FormatPass::kMaxBuffered;
  return pass;
}

}  // namespace kem::records
