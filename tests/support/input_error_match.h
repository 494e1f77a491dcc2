#pragma once
// A deck's input error against the line a reference run printed for it ("KEM.INP: line 32,
// columns 21-30: cannot read "40O." as a number"): the message keeps that line's place as
// its beginning and its reason, and may name the card and field between them and what the
// field expects after them.
#include <gtest/gtest.h>

#include <string>

namespace kem::test {

inline testing::AssertionResult keeps_place_and_reason(const std::string& message,
                                                       const std::string& reference) {
  const std::size_t columns = reference.find(", columns ");
  const std::size_t reason =
      reference.find(": ", columns == std::string::npos ? reference.find(": line ") + 2 : columns);
  if (reason == std::string::npos)
    return testing::AssertionFailure() << "no place in the reference line " << reference;
  const std::string place = reference.substr(0, reason + 2);
  const std::string why = reference.substr(reason + 2);
  if (!message.starts_with(place))
    return testing::AssertionFailure() << message << "\ndoes not begin with " << place;
  if (message.find(why, place.size()) == std::string::npos)
    return testing::AssertionFailure() << message << "\ndoes not give the reason " << why;
  return testing::AssertionSuccess();
}

}  // namespace kem::test
