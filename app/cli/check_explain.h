#pragma once
// `kem check --explain DIR`: the deck field by field as the reader reads it, the values
// derived from it that the report's echo shows, and the check's problems and warnings,
// each marked at the fields it names; as text for a terminal or as JSON for programs.
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "kem/kem.h"

namespace kem::app {

enum class ExplainFormat { text, json };

// Writes the explanation of the deck `lines` of `directory` with the outcome `check` of
// its check to `out`.
void write_explanation(std::ostream& out, const std::filesystem::path& directory,
                       std::span<const std::string> lines, const DeckCheck& check,
                       ExplainFormat format);

// kem check --explain on DIR: exit status 0 when the deck is fit to run, 1 with problems.
int explain_directory(const std::filesystem::path& directory, ExplainFormat format);

}  // namespace kem::app
