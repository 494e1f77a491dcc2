#pragma once
// The output editing of one field: pure functions that append exactly the field's
// characters to a record. Digits come from std::to_chars, which rounds the exact binary
// value to the nearest decimal (ties to even), as the report expects.
#include <cstdint>
#include <string>
#include <string_view>

namespace kem::records {

// Iw: right-justified, minus sign when negative; asterisks when it does not fit.
void edit_integer(long long value, int width, std::string& out);
// Fw.d with scale factor k (the value is written times 10^k, as Fortran does).
void edit_fixed(double value, int width, int digits, int scale, std::string& out);
// Fw.d as above, appending nothing and returning false when the value does not fit.
bool fixed_field(double value, int width, int digits, int scale, std::string& out);
// Ew.d with scale factor k (0: 0.ddddE+xx, 1: d.ddddE+xx).
void edit_exponent(double value, int width, int digits, int scale, std::string& out);
// The widest field edited in place.
inline constexpr int kMaxField = 512;
// Room a field written in place may take beyond its width, up to this many characters.
inline constexpr int kPutRoom = 32;
// Ew.d of a finite value written at `at`, which has room for width + kPutRoom characters
// (width <= kMaxField: wider fields are asterisks); returns the end of the field. What
// lies between the end and the end of the room is left undefined.
char* put_exponent(double value, int width, int digits, int scale, char* at);
// Ew.d under 0P or 1P worked out once for a format item: the blanks before the field's
// text and the zero before the point, for a positive and for a negative value, so that a
// value's field is its digits stored where they stand (records/laid_out_exponent.h).
struct ExponentLayout {
  std::int8_t scale = 0;
  std::int8_t significant = 0;        // digits of the mantissa
  std::int8_t start[2] = {-1, -1};    // blanks before the text: positive, negative value
  std::int8_t lead_zero[2] = {0, 0};  // 0.ddd: the zero before the point is written
};
// The layout of Ew.d under kP. A sign's start is -1 where the layout does not write the
// field: a scale other than 0 or 1, more than seven significant digits, a field wider
// than 16 characters, one of asterisks, or a processor that is not little-endian.
ExponentLayout lay_out_exponent(int width, int digits, int scale);
// Gw.d: F editing of width w-4 and four blanks when the magnitude suits, else Ew.d.
void edit_general(double value, int width, int digits, int scale, std::string& out);
// Aw (width > 0) or A (width 0: the value's own length).
void edit_text(std::string_view value, int width, std::string& out);

}  // namespace kem::records
