/*
 * Holds a fixed table of nuclide half-lives in years and looks them up by name. A lookup trims the
 * blanks around the name and walks the table from the top; all data is constant, so the views
 * handed out stay valid for the whole run.
 */
#include "deck/nuclide_half_lives.h"

#include <array>

namespace kem {
namespace {

// Half-lives of the evaluated source below; a deck's decay constant of the nuclide is
// ln 2 / half-life (half-lives in years of 365.25 days). data/nuclides/illustrative.toml
// takes its half-lives from this table (tools/gen-nuclide-library.py).
constexpr std::string_view kHalfLifeSource =
    "ENSDF (Evaluated Nuclear Structure Data File) half-lives, as tabulated by NuDat "
    "(National Nuclear Data Center)";
constexpr std::string_view kSource = "ln 2 / half-life";
// For SR-90, ln 2 / 28.79 gives a decay constant of about 0.0241 per year. The size must equal the
// number of rows: more rows do not compile, and fewer leave entries with an empty name that a
// blank search would match.
constexpr std::array<NuclideHalfLife, 50> kHalfLives = {{
    {"H-3", 12.32, kSource},      {"C-14", 5700.0, kSource},    {"CL-36", 3.01e5, kSource},
    {"CO-60", 5.2713, kSource},   {"NI-59", 7.6e4, kSource},    {"NI-63", 101.2, kSource},
    {"SR-90", 28.79, kSource},    {"NB-94", 2.03e4, kSource},   {"TC-99", 2.111e5, kSource},
    {"I-129", 1.57e7, kSource},   {"CS-135", 2.3e6, kSource},   {"CS-137", 30.08, kSource},
    {"SM-151", 90.0, kSource},    {"EU-154", 8.601, kSource},   {"PB-210", 22.20, kSource},
    {"RA-226", 1600.0, kSource},  {"RA-228", 5.75, kSource},    {"TH-228", 1.9116, kSource},
    {"TH-229", 7932.0, kSource},  {"TH-230", 7.538e4, kSource}, {"TH-232", 1.40e10, kSource},
    {"PA-231", 3.276e4, kSource}, {"U-232", 68.9, kSource},     {"U-233", 1.592e5, kSource},
    {"U-234", 2.455e5, kSource},  {"U-235", 7.04e8, kSource},   {"U-236", 2.342e7, kSource},
    {"U-238", 4.468e9, kSource},  {"NP-237", 2.144e6, kSource}, {"PU-238", 87.7, kSource},
    {"PU-239", 2.411e4, kSource}, {"PU-240", 6561.0, kSource},  {"PU-241", 14.29, kSource},
    {"PU-242", 3.75e5, kSource},  {"AM-241", 432.6, kSource},   {"AM-243", 7370.0, kSource},
    {"CM-243", 29.1, kSource},    {"CM-244", 18.1, kSource},    {"NA-22", 2.6018, kSource},
    {"KR-85", 10.739, kSource},   {"SE-79", 3.27e5, kSource},   {"ZR-93", 1.61e6, kSource},
    {"PD-107", 6.5e6, kSource},   {"SN-126", 2.30e5, kSource},  {"AG-108M", 438.0, kSource},
    {"BA-133", 10.551, kSource},  {"EU-152", 13.517, kSource},  {"PO-210", 0.37886, kSource},
    {"AC-227", 21.772, kSource},  {"AM-242M", 141.0, kSource},
}};

// Returns a view into the argument, not a copy, so the result must not outlive it.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string_view half_life_source() {
  return kHalfLifeSource;
}

std::span<const NuclideHalfLife> nuclide_half_lives() {
  return kHalfLives;
}

// Names padded to eight characters match, since "SR-90   " is trimmed to "SR-90". The rest must be
// identical, including upper case and the M of AG-108M. A blank name finds nothing, because each
// row has a name.
std::optional<NuclideHalfLife> find_nuclide_half_life(std::string_view name) {
  const std::string_view wanted = trimmed(name);
  for (const NuclideHalfLife& n : kHalfLives)
    if (n.name == wanted) return n;
  return std::nullopt;
}

}  // namespace kem
