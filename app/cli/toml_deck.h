// A named-field deck (FILE.toml) run or checked through the KEM.INP written beside it, in
// the file's own directory. A KEM.INP is replaced only when it is the one written from
// the same file and unchanged since (the note KEM.INP.from-toml beside it says so), or
// when it already reads as the TOML gives it; a hand-written KEM.INP is never replaced.
#pragma once

#include <filesystem>
#include <string>

namespace kem::app {

// The exit status of a deck or TOML file that cannot be read or does not hold a deck.
inline constexpr int kDeckInputStatus = 2;

// Whether anything (a file, a directory, a link, even a dangling one) stands at `p`.
bool name_taken(const std::filesystem::path& p);

// An input file's text as the model reads it; one that cannot be read is a ToolError of
// status 2 naming the file.
std::string read_input_text(const std::filesystem::path& path);

// Whether a path names a named-field deck: an existing regular file ending in .toml.
bool is_toml_deck(const std::filesystem::path& path);

// Writes FILE's KEM.INP into the file's directory and returns that directory. Unreadable
// TOML or a value that does not fit its columns is a ToolError of status 2 naming the file
// and line; a KEM.INP that may not be replaced a ToolError of status 2 that says why.
std::filesystem::path write_deck_beside(const std::filesystem::path& file,
                                        const std::string& command);

// The directory of a TOML deck's KEM.INP: the file's own.
std::filesystem::path directory_beside(const std::filesystem::path& file);

// Whether the KEM.INP beside FILE may be replaced by `text`: true when there is none or it
// was written from FILE and is unchanged since, false when it holds `text` already; a
// ToolError of status 2 when it is another (hand-written or edited) deck.
bool may_replace_deck(const std::filesystem::path& file, const std::string& text,
                      const std::string& command);

// The run directory a command names: DIR itself, or for a TOML deck the directory its
// KEM.INP was written to (write_deck_beside); another file is a usage error.
std::filesystem::path run_directory_of(const std::filesystem::path& path,
                                       const std::string& command);

// Writes `text` as DIR/KEM.INP with the note that it comes from `toml_file`
// (KEM.INP.from-toml: the file's name and the digest of the deck written).
void write_deck_from_toml(const std::filesystem::path& directory, const std::string& text,
                          const std::filesystem::path& toml_file, const std::string& command);

// The name of the note beside a KEM.INP written from a TOML file.
inline constexpr const char* kFromTomlNote = "KEM.INP.from-toml";

}  // namespace kem::app
