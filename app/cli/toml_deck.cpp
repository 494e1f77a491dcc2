/*
 * Converts a TOML deck to the KEM.INP beside it and decides whether a KEM.INP already there may be
 * overwritten. run_directory_of passes a TOML path to write_deck_beside, which converts the text,
 * asks may_replace_deck and only then writes the deck and its note. The note ties the two files
 * together: it must hold the TOML file's name and the digest of the present KEM.INP. Faults of the
 * input leave as ToolError with kDeckInputStatus, while failed writes keep ToolError's default
 * status of 1.
 */
#include "cli/toml_deck.h"

#include <system_error>

#include "cli/tool_error.h"
#include "deck/deck_content.h"
#include "deck/deck_toml.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/new_file.h"
#include "records/sha256.h"

namespace kem::app {

bool name_taken(const std::filesystem::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link is found. If the query fails for
  // another reason, such as a denied permission, the type is not not_found either and the name
  // counts as taken, the cautious answer.
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

std::string read_input_text(const std::filesystem::path& path) {
  try {
    return records::read_input_file(path, path.string());
  } catch (const InputError& e) {
    throw ToolError(e.what(), kDeckInputStatus);
  }
}

namespace {

// Whether DIR/KEM.INP is the deck last written from `toml_file` and unchanged since.
bool written_from(const std::filesystem::path& directory, const std::filesystem::path& toml_file) {
  const std::filesystem::path note = directory / kFromTomlNote;
  if (!name_taken(note)) return false;
  std::string text;
  try {
    text = records::read_input_file(note, note.string());
  } catch (const InputError&) {
    // A note that cannot be read proves nothing, so the deck counts as someone else's.
    return false;
  }
  const auto digest = records::sha256_of_file(directory / "KEM.INP");
  // Only the file name is compared, not its path, so the pair stays valid when the whole directory
  // is moved. A missing digest also gives false.
  return digest && text == toml_file.filename().string() + "\n" + *digest + "\n";
}

}  // namespace

bool is_toml_deck(const std::filesystem::path& path) {
  std::error_code ec;
  return path.extension() == ".toml" && std::filesystem::is_regular_file(path, ec);
}

void write_deck_from_toml(const std::filesystem::path& directory, const std::string& text,
                          const std::filesystem::path& toml_file, const std::string& command) {
  const std::filesystem::path deck = directory / "KEM.INP";
  // The deck goes first. If the note then fails, an older note's digest does not match a changed
  // deck, so the deck is treated as edited rather than as replaceable.
  if (const std::string error = records::write_whole_file(deck, text); !error.empty())
    throw ToolError(command + ": " + error);
  // The digest is taken from the text in memory, while written_from hashes the file, so the two
  // agree only if the file holds exactly these bytes.
  const std::string note = toml_file.filename().string() + "\n" + records::sha256_hex(text) + "\n";
  if (const std::string error = records::write_whole_file(directory / kFromTomlNote, note);
      !error.empty())
    throw ToolError(command + ": " + error);
}

std::filesystem::path write_deck_beside(const std::filesystem::path& file,
                                        const std::string& command) {
  const std::string toml_text = read_input_text(file);
  std::string text;
  try {
    // Conversion comes before any write, so a faulty TOML file leaves the existing KEM.INP alone.
    // deck_from_toml is given the file name for its messages; a DeckFieldError gets it added
    // below.
    text = fixed_deck_text(deck_from_toml(toml_text, file.string()));
  } catch (const InputError& e) {
    throw ToolError(e.what(), kDeckInputStatus);
  } catch (const DeckFieldError& e) {
    throw ToolError(file.string() + ": " + e.what(), kDeckInputStatus);
  }
  const std::filesystem::path directory = directory_beside(file);
  // False means KEM.INP already holds this text: neither the deck nor the note is rewritten.
  if (!may_replace_deck(file, text, command)) return directory;
  write_deck_from_toml(directory, text, file, command);
  return directory;
}

std::filesystem::path directory_beside(const std::filesystem::path& file) {
  const std::filesystem::path directory = file.parent_path();
  // A bare "deck.toml" has an empty parent path, which becomes "." so that messages and joined
  // paths name a directory.
  return directory.empty() ? std::filesystem::path(".") : directory;
}

bool may_replace_deck(const std::filesystem::path& file, const std::string& text,
                      const std::string& command) {
  const std::filesystem::path directory = directory_beside(file);
  const std::filesystem::path deck = directory / "KEM.INP";
  if (!name_taken(deck)) return true;
  // Tested before the note, so a hand-written deck with identical text is accepted instead of
  // refused.
  if (read_input_text(deck) == text) return false;
  if (!written_from(directory, file))
    throw ToolError(command + ": " + deck.string() + " was not written from " +
                        file.filename().string() +
                        " (or has been edited since) and differs from what it gives; it is "
                        "left as it is. Move it away, or replace it with `kem deck to-inp " +
                        file.string() + " " + directory.string() + " --force`",
                    kDeckInputStatus);
  return true;
}

std::filesystem::path run_directory_of(const std::filesystem::path& path,
                                       const std::string& command) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path;
  if (is_toml_deck(path)) return write_deck_beside(path, command);
  throw ToolError(
      command + ": " + path.string() + " is neither a run directory nor a TOML deck (FILE.toml)",
      kDeckInputStatus);
}

}  // namespace kem::app
