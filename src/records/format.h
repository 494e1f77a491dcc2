#pragma once
// An edit-descriptor list such as "(1X,A8,1X,9(2X,1P,E11.4))", parsed once into a flat
// list of items. Writers and readers walk the parsed form; the text is never re-parsed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/format_pass.h"

namespace kem::records {

// The most groups a format may nest inside its outer parentheses.
inline constexpr int kMaxGroupNesting = 16;
// The most items and characters one pass through a format may take, its group repeats
// and repeat counts expanded (a literal counts its characters, nX its positions).
inline constexpr long long kMaxFormatPass = 1 << 20;

struct FormatItem {
  enum class Kind : std::uint8_t {
    literal,      // text (apostrophes undoubled, repeat count applied)
    skip,         // nX: width = n
    slash,        // one record break
    scale,        // kP: scale = k
    data,         // A, Aw, Iw, Fw.d, Ew.d, Gw.d: one value each
    group_begin,  // repeat = count; partner = index of the matching group_end
    group_end,    // partner = index of the matching group_begin
  };
  enum class Edit : char { none = 0, A = 'A', I = 'I', F = 'F', E = 'E', G = 'G' };
  Kind kind = Kind::literal;
  Edit edit = Edit::none;
  int width = 0;     // w of a data descriptor (0 for a bare A), n of nX
  int digits = 0;    // d of Fw.d, Ew.d, Gw.d
  int scale = 0;     // k of kP
  int repeat = 1;    // repeat count of a group
  int partner = -1;  // matching group index
  std::string text;  // literal text
};

class Format {
 public:
  // Parses the text; a malformed list, groups nested deeper than kMaxGroupNesting or a
  // pass longer than kMaxFormatPass is a programming error (std::invalid_argument that
  // names the format and the column).
  explicit Format(std::string_view text);

  const std::vector<FormatItem>& items() const { return items_; }
  // Index of the item where format reversion resumes (a group_begin, or 0).
  int reversion_point() const { return reversion_; }
  std::string_view text() const { return text_; }
  // The first pass, laid out for writing (format_pass.h).
  const FormatPass& pass() const { return pass_; }

 private:
  std::string text_;
  std::vector<FormatItem> items_;
  int reversion_ = 0;
  FormatPass pass_;
};

}  // namespace kem::records
