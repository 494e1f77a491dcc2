#pragma once
// The first pass through a format, laid out once when the format is parsed: the walk of
// format_walk.h taken in advance, its repeats unrolled, its literals and the nX blanks
// before them joined into runs of text, each data descriptor a step with the scale factor
// in force there and, for E editing under 0P or 1P, the field's layout. A write statement
// whose values the first pass takes (no format reversion) is rendered from these steps.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/edit.h"
#include "records/value.h"

namespace kem::records {

class Format;

struct PassStep {
  enum class Kind : std::uint8_t {
    text,        // text_size characters of the pass's text from text_begin
    record_end,  // a slash
    exponent,    // a data descriptor: E editing by `layout`
    text_field,  // a data descriptor: Aw
    other,       // a data descriptor edited by the general rules
  };
  Kind kind = Kind::text;
  ExponentLayout layout;  // of an exponent step
  int scale = 0;          // the scale factor in force at a data descriptor
  int blanks = 0;         // nX positions before a data descriptor, written with it
  int width = 0;          // w of Aw
  std::uint32_t text_begin = 0;
  std::uint32_t text_size = 0;
  int item = 0;  // index of a data descriptor's FormatItem
};

struct FormatPass {
  // The most steps and characters a laid-out pass holds; a longer format is walked.
  static constexpr std::size_t kMaxSteps = 1024;
  static constexpr std::size_t kMaxBuffered = 1536;

  bool laid_out = false;   // the pass is laid out; else every statement walks the format
  std::size_t values = 0;  // data descriptors in the pass
  // An upper bound of the characters the steps other than `other` place in a statement's
  // buffer, the room of the last field included.
  std::size_t buffered = 0;
  std::vector<PassStep> steps;
  std::string text;  // the runs of text, followed by kPutRoom blanks of room
};

// The first pass of a parsed format; not laid out when it is longer than the bounds
// above, or when its scale factor or a field does not fit a step.
FormatPass lay_out_pass(const Format& format);

// A write statement by the walk of the format alone, as render writes every statement
// whose values take more than one pass: the reference the laid-out pass is tested by.
int render_walked(const Format& format, std::span<const Value> values, std::string& out);

}  // namespace kem::records
