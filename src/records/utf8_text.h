// Text from a deck (title, comments, names) carried into JSON, HTML and workbooks, which
// hold only UTF-8: legacy decks carry Latin-1 bytes. KEM.OUT and KEM.GRP keep the raw bytes.
#pragma once

#include <string>
#include <string_view>

namespace kem::records {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_utf8(std::string_view bytes);

// `bytes` as valid UTF-8: unchanged when it is UTF-8 already, else read as Latin-1, each
// byte the character of its code (0xE9 "é" becomes C3 A9).
std::string utf8_text(std::string_view bytes);

}  // namespace kem::records
