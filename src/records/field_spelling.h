#pragma once
// The shortest text of a number that an input field reads back bit for bit. The
// spellings are those the field reader reads as written: where the edit descriptor has
// implied decimals (d > 0) the text carries a decimal point, and under a scale factor it
// carries an exponent, unless the value reads the same either way (a zero). Every
// candidate is checked by reading it back with the field reader.
#include <string>

namespace kem::records {

struct Spelling {
  bool fits = false;
  std::string text;  // without padding; empty when it does not fit
  // When it does not fit: "is not a finite number", or "needs 12 columns to be written
  // exactly; the field has 10".
  std::string why;
};

// A real under Fw.d or Ew.d (digits = d) with scale factor `scale` in a field of `width`
// columns. Conventional spellings (0.35, 40, 1.5E9, 3.0E-5) come first; where none fits,
// a shorter one (.35, 1.E9, 12345678E-12) that still reads as written. A value that only
// the field's own rules would let it hold (2.2100002 under 1P for 0.22100002) does not fit.
Spelling real_spelling(float value, int width, int digits, int scale);
// An integer under Iw.
Spelling integer_spelling(long long value, int width);

}  // namespace kem::records
