// `kem check [DIR]`: the deck and the climate file it needs read and checked without
// simulating; every problem with its file, line and columns, or "deck OK" and the site.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/check_explain.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/toml_deck.h"
#include "kem/kem.h"

namespace kem::app {
namespace {

// Six significant digits without trailing zeros: 0.150 gives "0.15" and 2.0 gives "2". The longest
// results, such as "-1.17549e-38", stay well inside the buffer.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// A comma goes in front of a name once the text holds something, so one name stands alone and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Keeps a number and its unit on one line of the paragraph.
constexpr char kTie = '\x1f';

// The tie is not whitespace to a stream, so wrapped() reads "0.15", tie, "m" as a single word and
// cannot break the line between them.
std::string metres(float value) {
  return number(value) + kTie + "m";
}

// Words filled into lines of at most `width` columns; ties become blanks.
std::string wrapped(const std::string& text, std::size_t width) {
  // Reading word by word folds runs of blanks and line breaks into one, so spacing inside the
  // given text does not survive.
  std::istringstream words(text);
  std::string word, line, out;
  while (words >> word) {
    // The 1 counts the blank before the word. At width 88 a line of 80 takes a word of 7 (88) but
    // not one of 8 (89). The test for an empty line lets a word longer than the width stand uncut
    // on its own line instead of putting out an empty line first.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line gets no newline here; the caller ends the paragraph.
  out += line;
  // Ties are turned into blanks only after the lines are filled. One character replaces one, so
  // the widths measured above still hold.
  for (char& c : out) {
    if (c == kTie) c = ' ';
  }
  return out;
}

// Builds the paragraph as one long line and leaves the line breaks to wrapped(). Counts choose
// singular or plural, and an empty title or location is left out together with its punctuation.
std::string site_paragraph(const SiteSummary& s, const std::filesystem::path& directory,
                           const std::filesystem::path& climate_path) {
  std::ostringstream p;
  if (!s.title.empty()) p << s.title << ". ";
  p << s.nuclide_count << (s.nuclide_count == 1 ? " nuclide" : " nuclides") << " ("
    << joined(s.nuclides) << ") over " << s.simulation_years << " years, reported every "
    << s.report_interval << (s.report_interval == 1 ? " year" : " years") << "; ";
  // A positive number of application years selects application mode, which names the active layer
  // only; with zero the active, top and bottom layers are listed.
  if (s.application_years > 0) {
    p << "application mode: applied to the active layer of " << metres(s.active_soil_depth)
      << " for " << s.application_years << " years; ";
  } else {
    p << "disposal in the soil layers: active " << metres(s.active_soil_depth) << ", top "
      << metres(s.top_layer_thickness) << ", bottom " << metres(s.bottom_layer_thickness) << "; ";
  }
  if (s.radon_group) {
    p << "radon group of " << joined(s.radon_parents) << "; ";
  } else {
    p << "no radon group; ";
  }
  p << "climate option " << s.climate_option;
  if (!s.site_location.empty()) p << " (" << s.site_location << ")";
  // An empty climate file name means that infiltration comes from the deck's own fraction, so the
  // sentence ends here. Otherwise the file is named, with a remark when the path found lies
  // outside the run directory.
  if (s.climate_file.empty()) {
    p << ", infiltration from the deck's deep infiltration fraction "
      << number(s.deep_infiltration_fraction) << ", no climate file needed.";
  } else {
    p << ", infiltration model on " << s.climate_file;
    // A regional file the directory lacks: kem run copies this one in.
    if (!climate_path.empty() && climate_path.parent_path() != directory) {
      p << " (not in the directory: kem run copies in " << climate_path.string() << ")";
    }
    p << ".";
  }
  return wrapped(p.str(), 88);
}

// Problems and warnings are printed before the verdict, and warnings also appear for a deck that
// passes. The status follows check.ok(): 1 when it is false, else 0.
int check_directory(const std::filesystem::path& directory) {
  const DeckCheck check = check_deck(directory, climate_data_directory());
  for (const std::string& problem : check.problems) std::cout << problem << "\n";
  for (const std::string& warning : check.warnings) std::cout << "warning: " << warning << "\n";
  if (!check.ok()) {
    const std::size_t n = check.problems.size();
    std::cout << "kem check: " << n << (n == 1 ? " problem" : " problems") << " found in "
              << directory.string() << "\n";
    return 1;
  }
  std::cout << "deck OK\n";
  // The site summary is optional, so it is tested before it is dereferenced; without one, "deck
  // OK" stands alone.
  if (check.site) std::cout << site_paragraph(*check.site, directory, check.climate_path) << "\n";
  return 0;
}

}  // namespace

// Only declares the options; the check itself runs in the callback while run_cli parses the
// command line. `status` is kept by reference and has to outlive that parse.
void add_check_command(CLI::App& app, int& status) {
  CLI::App* cmd = app.add_subcommand("check", "Check the deck of DIR without running it");
  // The option writes into this object after the function has returned. The callback's copy of the
  // pointer keeps it alive until then.
  auto directory = std::make_shared<std::filesystem::path>(".");
  cmd->add_option("DIR", *directory, "run directory, or a TOML deck FILE.toml (default: .)")
      ->check(CLI::ExistingDirectory | CLI::ExistingFile)
      ->type_name("");
  struct Explain {
    bool on = false;
    std::string format = "text";
  };
  auto explain = std::make_shared<Explain>();
  CLI::Option* explain_flag =
      cmd->add_flag("--explain", explain->on,
                    "list every field as read (name, columns, text, value, unit, values allowed) "
                    "and the values derived from them");
  // --format without --explain is a parse error, which run_cli reports as a usage error. Since
  // only "text" and "json" pass, the callback can treat whatever is not "json" as text.
  cmd->add_option("--format", explain->format, "text (default) or json, with --explain")
      ->check(CLI::IsMember({"text", "json"}))
      ->needs(explain_flag)
      ->type_name("FORMAT");
  cmd->footer(
      "Reads DIR/KEM.INP and the climate file it needs (a regional one that DIR lacks from the\n"
      "shipped files, as kem run would supply it) without simulating and without writing any\n"
      "file. Prints every problem with its file, line and columns, or \"deck OK\" and the site.\n"
      "A TOML deck FILE.toml is checked through the KEM.INP written beside it (kem deck\n"
      "to-inp); a KEM.INP there that was not written from FILE is never replaced.\n"
      "With --explain, every card field by field as the reader reads it, the values the reader\n"
      "derives from them (those the report's echo prints marked), and each problem and warning\n"
      "marked at its field; --format json gives the same for programs.\n"
      "Exit status: 0 the deck is fit to run, 1 problems found, 2 usage error.");
  // The directory is resolved here and not at declaration, because *directory holds the user's
  // argument only once parsing has filled it.
  cmd->callback([&status, directory, explain] {
    const std::filesystem::path dir = run_directory_of(*directory, "kem check");
    status = explain->on ? explain_directory(dir, explain->format == "json" ? ExplainFormat::json
                                                                            : ExplainFormat::text)
                         : check_directory(dir);
  });
}

}  // namespace kem::app
