// `kem deck`: the named-field deck and edits of a deck's nuclides.
//   kem deck to-toml DIR [--out FILE] [--force]    KEM.INP as TOML
//   kem deck to-inp FILE.toml DIR [--force]        TOML as DIR/KEM.INP
//   kem deck new DIR [--force]                     an annotated template (site.toml, KEM.INP)
//   kem deck add-nuclide DIR NAME --library FILE   a nuclide's eight cards from a library
//   kem deck remove-nuclide DIR NAME               a nuclide's eight cards removed
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/deck_template.h"
#include "cli/toml_deck.h"
#include "cli/tool_error.h"
#include "deck/deck_content.h"
#include "deck/deck_edits.h"
#include "deck/deck_toml.h"
#include "deck/nuclide_library.h"
#include "kem/kem.h"
#include "records/errors.h"
#include "records/input_unit.h"
#include "records/new_file.h"

namespace kem::app {
namespace {

constexpr int kInputStatus = kDeckInputStatus;
constexpr const char* kSiteToml = "site.toml";

// The writer reports failure as a message, with an empty one meaning success; this turns it into
// the exception that run_cli prints.
void write_text(const std::filesystem::path& path, const std::string& text,
                const std::string& command) {
  if (const std::string error = records::write_whole_file(path, text); !error.empty())
    throw ToolError(command + ": " + error);
}

// Call this before the first write of a command, so that a refusal leaves the files as they were.
void refuse_existing(const std::filesystem::path& path, bool force, const std::string& command) {
  if (!force && name_taken(path))
    throw ToolError(command + ": " + path.string() + " exists; give --force to replace it",
                    kInputStatus);
}

// Runs a conversion and turns its two kinds of input error into a ToolError with the input status.
// An InputError is passed on as worded, while a DeckFieldError gets the file's name in front.
// Other exceptions go through unchanged.
template <class F>
auto converting(const std::string& file, F&& f) {
  try {
    return f();
  } catch (const InputError& e) {
    throw ToolError(e.what(), kInputStatus);
  } catch (const DeckFieldError& e) {
    throw ToolError(file + ": " + e.what(), kInputStatus);
  }
}

// Plain lines without comment signs, the same form in which heading_of returns the heading of an
// existing file.
std::string to_toml_heading(const std::filesystem::path& from) {
  return "The deck of a kem run, field by field, written by `kem deck to-toml` from " +
         from.string() +
         ".\nKeys are the field names of the deck reference (docs/deck-format.md); each comment "
         "gives\nthe unit and the meaning. `kem run FILE` runs it (through a KEM.INP written "
         "beside it);\n`kem deck to-inp FILE DIR` writes DIR/KEM.INP in fixed columns.";
}

constexpr const char* kTemplateHeading =
    "A kem deck to start from: the small example site (a yard behind a closed isotope\n"
    "laboratory, five nuclides, a family house with a basement), written by `kem deck new`.\n"
    "ILLUSTRATIVE VALUES, NOT A REAL SITE: replace every value by your site's.\n"
    "\n"
    "Each key is a field of the deck reference (docs/deck-format.md) with its unit and\n"
    "meaning in the comment. `kem check site.toml` checks it and `kem run site.toml` runs\n"
    "it, both through the KEM.INP written beside it. `kem deck add-nuclide . NAME --library\n"
    "FILE` and `kem deck remove-nuclide . NAME` add and remove nuclides.";

// The whole conversion is done before the output is touched, so a deck that cannot be read leaves
// an existing --out file alone.
int to_toml(const std::filesystem::path& directory, const std::optional<std::filesystem::path>& out,
            bool force) {
  const std::string command = "kem deck to-toml";
  const std::filesystem::path deck = directory / "KEM.INP";
  const std::string input = read_input_text(deck);
  const std::string text = converting(deck.string(), [&] {
    DeckTomlOptions options;
    options.heading = to_toml_heading(deck);
    return deck_toml_text(read_deck_content(input, deck.string()), options);
  });
  // On standard output the TOML stands alone, without the "wrote" message, so that it can be piped
  // or redirected.
  if (!out) {
    std::cout << text;
    return 0;
  }
  refuse_existing(*out, force, command);
  write_text(*out, text, command);
  std::cout << "kem deck: wrote " << out->string() << " from " << deck.string() << "\n";
  return 0;
}

// The TOML is converted before the directory is made, so a file with errors leaves nothing behind.
int to_inp(const std::filesystem::path& file, const std::filesystem::path& directory, bool force) {
  const std::string command = "kem deck to-inp";
  const std::string input = read_input_text(file);
  const std::string text = converting(
      file.string(), [&] { return fixed_deck_text(deck_from_toml(input, file.string())); });
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  // Comes after the conversion, so errors in the TOML are reported ahead of an existing KEM.INP.
  refuse_existing(directory / "KEM.INP", force, command);
  write_deck_from_toml(directory, text, file, command);
  std::cout << "kem deck: wrote " << (directory / "KEM.INP").string() << " from " << file.string()
            << "\n";
  return 0;
}

// Turns the built-in example into TOML and makes KEM.INP by reading that TOML back, not from the
// example directly. The two files therefore agree from the start.
int new_deck(const std::filesystem::path& directory, bool force) {
  const std::string command = "kem deck new";
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  // An existing directory is no error here; only a real failure to make one sets the code.
  if (ec) throw ToolError(command + ": cannot make " + directory.string() + ": " + ec.message());
  // Both names are tested before either file is written, so a refusal over KEM.INP does not leave
  // a new site.toml behind.
  refuse_existing(directory / kSiteToml, force, command);
  refuse_existing(directory / "KEM.INP", force, command);
  DeckContent deck = read_deck_content(small_site_deck(), "the small example site");
  // Drops the example's cards as they stood and, with as_written off below, keeps them out of the
  // template, which then holds named fields only.
  deck.cards_as_written.clear();
  DeckTomlOptions options;
  options.heading = kTemplateHeading;
  options.as_written = false;
  const std::string toml = deck_toml_text(deck, options);
  const std::filesystem::path file = directory / kSiteToml;
  write_text(file, toml, command);
  write_deck_from_toml(directory, fixed_deck_text(deck_from_toml(toml, file.string())), file,
                       command);
  std::cout << "kem deck: wrote " << file.string() << " and " << (directory / "KEM.INP").string()
            << " (the small example site; its values are illustrative)\n";
  return 0;
}

// The problems `kem check` finds in a deck text, checked in a scratch directory with the
// user's climate file of `directory` beside it; the scratch directory's name is shown as
// `directory`.
std::vector<std::string> problems_of(const std::string& text,
                                     const std::filesystem::path& directory) {
  // mkdtemp replaces the X characters in place, so it needs a writable string, and the same string
  // is the directory's path afterwards. The name is unique, so edits running at the same time do
  // not meet.
  std::string pattern = (std::filesystem::temp_directory_path() / "kem-deck-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw ToolError("kem deck: cannot make a scratch directory");
  const std::filesystem::path scratch = pattern;
  std::vector<std::string> problems;
  // The scratch directory has no owner that would remove it, so both ways out of this block delete
  // it: the handler below and the end of the function.
  try {
    write_text(scratch / "KEM.INP", text, "kem deck");
    std::error_code ec;
    // The user's climate file is optional. When it exists it is copied, so that the check sees the
    // edited deck under the conditions of the real directory.
    if (std::filesystem::is_regular_file(directory / "INFIL.INP", ec))
      std::filesystem::copy_file(directory / "INFIL.INP", scratch / "INFIL.INP", ec);
    const DeckCheck check = check_deck(scratch, climate_data_directory());
    for (std::string p : check.problems) {
      // Replaces every occurrence, as one message may name the path more than once, and the user
      // should see their own directory instead of one that is about to vanish.
      for (auto at = p.find(scratch.string()); at != std::string::npos;
           at = p.find(scratch.string()))
        p.replace(at, scratch.string().size(), directory.string());
      problems.push_back(p);
    }
  } catch (...) {
    std::error_code ec;
    // The form with an error code does not throw, so a failed cleanup cannot hide the exception
    // being passed on.
    std::filesystem::remove_all(scratch, ec);
    throw;
  }
  std::error_code ec;
  // A failed cleanup is ignored here as well; the outcome of the check matters more than a
  // leftover directory.
  std::filesystem::remove_all(scratch, ec);
  return problems;
}

// The comment lines at the top of a TOML file, without their "# ".
std::string heading_of(const std::string& text) {
  std::string heading;
  std::size_t start = 0;
  // Stops at the first line that does not begin with "#", so a blank line ends the heading and
  // comments further down are not picked up.
  while (start < text.size() && text[start] == '#') {
    auto end = text.find('\n', start);
    // The last line may lack a newline; it then runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Takes off "# " or, failing that, the "#" alone: "# A deck" gives "A deck" and a bare "#"
    // gives an empty line.
    line.erase(0, line.compare(0, 2, "# ") == 0 ? 2 : 1);
    heading += (heading.empty() ? "" : "\n") + line;
    // May step one past the end of the text, which the loop's first condition catches before
    // indexing.
    start = end + 1;
  }
  return heading;
}

// A deck edit: the deck of DIR (site.toml when DIR holds one, else KEM.INP) changed by
// `edit`, checked, and written back (site.toml and KEM.INP).
template <class Edit>
int edit_deck(const std::filesystem::path& directory, const std::string& command, Edit&& edit,
              const std::string& done) {
  // Works in a fixed order: read the deck, edit it in memory, check the result in a scratch
  // directory, then write. Nothing in DIR is written until the check has come back without
  // problems.
  const std::filesystem::path toml_file = directory / kSiteToml;
  const std::filesystem::path deck_file = directory / "KEM.INP";
  const bool from_toml = is_toml_deck(toml_file);
  DeckContent deck;
  std::string heading;
  if (from_toml) {
    const std::string text = read_input_text(toml_file);
    deck = converting(toml_file.string(), [&] { return deck_from_toml(text, toml_file.string()); });
    // Saved because site.toml is written anew after the edit, and its top comment would otherwise
    // be lost.
    heading = heading_of(text);
    // The KEM.INP beside it must be the one written from it, or the edit would lose it.
    (void)may_replace_deck(
        toml_file, converting(deck_file.string(), [&] { return fixed_deck_text(deck); }), command);
  } else {
    const std::string text = read_input_text(deck_file);
    deck =
        converting(deck_file.string(), [&] { return read_deck_content(text, deck_file.string()); });
  }
  try {
    // Changes only the copy in memory, so a refused edit needs no undoing.
    edit(deck);
  } catch (const DeckEditError& e) {
    throw ToolError(command + ": " + e.what() + "; " + deck_file.string() + " is left as it is");
  }
  // The text that is checked is the very text written to KEM.INP afterwards.
  const std::string text = converting(deck_file.string(), [&] { return fixed_deck_text(deck); });
  // The check covers the whole edited deck, not just the change. Problems that were there before
  // also block the edit, unless the edit itself removes them.
  const std::vector<std::string> problems = problems_of(text, directory);
  if (!problems.empty()) {
    std::string message = command + ": the deck would have " + std::to_string(problems.size()) +
                          (problems.size() == 1 ? " problem" : " problems") + "; " +
                          deck_file.string() + " is left as it is:";
    // The problems go into the exception's text, one to an indented line, so run_cli prints them
    // together on standard error.
    for (const std::string& p : problems) message += "\n  " + p;
    throw ToolError(message);
  }
  // A deck kept as TOML has both files renewed, site.toml first, so that KEM.INP stays the one
  // written from it. Without a site.toml only KEM.INP changes.
  if (from_toml) {
    DeckTomlOptions options;
    options.heading = heading;
    write_text(toml_file, deck_toml_text(deck, options), command);
    write_deck_from_toml(directory, text, toml_file, command);
  } else {
    write_text(deck_file, text, command);
  }
  std::cout << "kem deck: " << done << " in " << (from_toml ? toml_file : deck_file).string()
            << (from_toml ? " and " + deck_file.string() : std::string()) << " ("
            << deck.nuclides.size() << (deck.nuclides.size() == 1 ? " nuclide" : " nuclides")
            << ")\n";
  return 0;
}

// The library is read and the nuclide looked up before the deck is opened, so a misspelt name is
// reported without touching DIR.
int add(const std::filesystem::path& directory, const std::string& name,
        const std::filesystem::path& library_file) {
  const std::string command = "kem deck add-nuclide";
  const std::string text = read_input_text(library_file);
  const NuclideLibrary library = converting(
      library_file.string(), [&] { return read_nuclide_library(text, library_file.string()); });
  // Points into `library`, which therefore has to live until edit_deck has returned.
  const LibraryNuclide* nuclide = library.find(name);
  if (nuclide == nullptr) {
    // Collects every name in the library for the message and looks for one that equals the given
    // name in capitals: "cs-137" leads to the hint "CS-137". The hint is never applied by itself.
    std::string names;
    std::string same_but_case;
    for (const LibraryNuclide& n : library.nuclides) {
      names += (names.empty() ? "" : ", ") + n.name;
      std::string upper = name;
      // The cast to unsigned char is needed because toupper is undefined for negative character
      // values.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (n.name == upper) same_but_case = n.name;
    }
    throw ToolError(command + ": " + library_file.string() + " holds no nuclide " + name +
                        (same_but_case.empty() ? ""
                                               : " (names are compared as written: did you mean " +
                                                     same_but_case + "?)") +
                        "; it holds " + names,
                    kInputStatus);
  }
  // Capturing by reference is sound because edit_deck calls the edit before it returns and does
  // not keep it.
  return edit_deck(
      directory, command, [&](DeckContent& deck) { add_nuclide(deck, *nuclide); },
      "added " + nuclide->name + " from " + library_file.string() +
          " (its inventories are 0: set them on its card A)");
}

// Shares the checks and the writing with add through edit_deck; only the edit and the closing
// message differ.
int remove(const std::filesystem::path& directory, const std::string& name) {
  return edit_deck(
      directory, "kem deck remove-nuclide", [&](DeckContent& deck) { remove_nuclide(deck, name); },
      "removed " + name);
}

}  // namespace

// Each subcommand gets its own option object, shared with its callback because parsing happens
// after this function has returned. The callbacks set `status`, and what they throw travels
// through the parse to run_cli.
void add_deck_command(CLI::App& app, int& status) {
  CLI::App* deck =
      app.add_subcommand("deck", "Write a deck field by field (TOML) and edit its nuclides");
  // Exactly one is needed, so a bare `kem deck` is a usage error.
  deck->require_subcommand(1);
  deck->footer(
      "A named-field deck (TOML: one table per group of cards, one [[nuclide]] table per\n"
      "nuclide, the field names of docs/deck-format.md) is converted to and from KEM.INP;\n"
      "`kem run FILE.toml` and `kem check FILE.toml` use the KEM.INP written beside it.");

  struct ToToml {
    std::filesystem::path directory = ".";
    // Empty means that --out was not given, which to_toml takes as standard output.
    std::optional<std::filesystem::path> out;
    bool force = false;
  };
  auto tt = std::make_shared<ToToml>();
  CLI::App* to_toml_cmd = deck->add_subcommand("to-toml", "Write DIR/KEM.INP as a TOML deck");
  to_toml_cmd->add_option("DIR", tt->directory, "run directory (default: .)")
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  to_toml_cmd->add_option("--out", tt->out, "the TOML file to write (default: standard output)");
  to_toml_cmd->add_flag("--force", tt->force, "replace an existing --out file");
  to_toml_cmd->footer(
      "Every field of the deck with its unit and meaning as a comment, and the cards as they\n"
      "stood ([as_written]), so that `kem deck to-inp` gives back the same KEM.INP. A deck whose\n"
      "fields cannot be read or whose nuclide count does not match its cards is refused.");
  to_toml_cmd->callback([&status, tt] { status = to_toml(tt->directory, tt->out, tt->force); });

  struct ToInp {
    std::filesystem::path file;
    std::filesystem::path directory;
    bool force = false;
  };
  auto ti = std::make_shared<ToInp>();
  CLI::App* to_inp_cmd = deck->add_subcommand("to-inp", "Write a TOML deck as DIR/KEM.INP");
  to_inp_cmd->add_option("FILE", ti->file, "the TOML deck")->required()->check(CLI::ExistingFile);
  // Not checked for existence, unlike DIR of to-toml, because to_inp makes the directory.
  to_inp_cmd->add_option("DIR", ti->directory, "run directory (made if missing)")
      ->required()
      ->type_name("");
  to_inp_cmd->add_flag("--force", ti->force, "replace an existing DIR/KEM.INP");
  to_inp_cmd->footer(
      "Each value in its field's columns, in the shortest spelling that reads back bit for bit;\n"
      "a value that cannot be written exactly in its columns is refused, naming the field.");
  to_inp_cmd->callback([&status, ti] { status = to_inp(ti->file, ti->directory, ti->force); });

  struct New {
    std::filesystem::path directory;
    bool force = false;
  };
  auto nw = std::make_shared<New>();
  CLI::App* new_cmd =
      deck->add_subcommand("new", "Write an annotated deck to start from (DIR/site.toml, KEM.INP)");
  // No existence check here either, since new_deck creates the directory when it is missing.
  new_cmd->add_option("DIR", nw->directory, "run directory (made if missing)")
      ->required()
      ->type_name("");
  new_cmd->add_flag("--force", nw->force, "replace an existing site.toml or KEM.INP");
  new_cmd->callback([&status, nw] { status = new_deck(nw->directory, nw->force); });

  // Used by add-nuclide and remove-nuclide; `library` stays empty for the latter, which has no
  // such option.
  struct Edit {
    std::filesystem::path directory;
    std::string name;
    std::filesystem::path library;
  };
  auto ad = std::make_shared<Edit>();
  CLI::App* add_cmd = deck->add_subcommand("add-nuclide", "Add a nuclide from a nuclide library");
  add_cmd->add_option("DIR", ad->directory, "run directory")
      ->required()
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  add_cmd->add_option("NAME", ad->name, "the nuclide's name, as in the library")->required();
  add_cmd->add_option("--library", ad->library, "the nuclide library (TOML; see data/nuclides/)")
      ->required()
      ->check(CLI::ExistingFile);
  add_cmd->footer(
      "Appends the nuclide's eight cards to the three blocks (cards B1 to C4 from the library,\n"
      "zero inventories on card A) and raises the nuclide count, in DIR/site.toml when DIR holds\n"
      "one (and the KEM.INP written from it), else in DIR/KEM.INP. An edit that would give a\n"
      "deck with problems is refused, with them.");
  add_cmd->callback([&status, ad] { status = add(ad->directory, ad->name, ad->library); });

  // A second object of the same type, so the two subcommands do not write into each other's
  // values.
  auto rm = std::make_shared<Edit>();
  CLI::App* remove_cmd = deck->add_subcommand("remove-nuclide", "Remove a nuclide's eight cards");
  remove_cmd->add_option("DIR", rm->directory, "run directory")
      ->required()
      ->check(CLI::ExistingDirectory)
      ->type_name("");
  remove_cmd->add_option("NAME", rm->name, "the nuclide's name, as on its cards")->required();
  remove_cmd->callback([&status, rm] { status = remove(rm->directory, rm->name); });
}

}  // namespace kem::app
