#pragma once
// An input error of the deck told in the deck's own terms: the card and what it holds, the
// field with its unit, the text found and what the field expects, and what the deck's
// layout shows when it is out of step (a nuclide count other than block A's, a missing
// card), which is often the cause of an error lines further on.
#include <span>
#include <string>
#include <string_view>

#include "records/errors.h"

namespace kem {

// What joins the account of the deck's layout to the message of the error.
inline constexpr std::string_view kOutOfStep = "; the deck is out of step: ";

// The error `error` of reading the deck (`lines`) whose control card gave `nuclide_count`
// nuclides, its message naming card and field:
// KEM.INP: line 32, columns 21-30: nuclide card B2 (distribution coefficients) of nuclide
// 3, RA-226, field kd_waste (mL/g): cannot read "40O." as a number; expected a number such
// as 0.35, 40. or 3.0E+06; a letter O stands where a zero belongs: did you mean "400."?
InputError named_input_error(const InputError& error, std::span<const std::string> lines,
                             int nuclide_count, bool application_mode);

}  // namespace kem
