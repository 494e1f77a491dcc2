/*
 * Adds a library nuclide to a deck or takes one out by name, keeping the run-wide nuclide count
 * equal to the length of the nuclide list. Both edits make all their checks first and throw
 * DeckEditError before the deck is touched, so a refused edit leaves it as it was.
 */
#include "deck/deck_edits.h"

#include <algorithm>

#include "deck/slot_table.h"

namespace kem {
namespace {

bool is_radon_parent(std::string_view name) {
  for (const std::string_view parent : kRadonParentNames) {
    // The table names may end in blanks, which are cut before the comparison. The given name is
    // not trimmed, so one that ends in blanks does not match.
    const auto last = parent.find_last_not_of(' ');
    if (parent.substr(0, last + 1) == name) return true;
  }
  return false;
}

std::string names_of(const DeckContent& deck) {
  std::string out;
  for (const NuclideContent& n : deck.nuclides) out += (out.empty() ? "" : ", ") + n.name;
  return out;
}

void set_count(DeckContent& deck) {
  deck.run_wide["nuclide_count"] = static_cast<int>(deck.nuclides.size());
}

}  // namespace

void add_nuclide(DeckContent& deck, const LibraryNuclide& nuclide) {
  for (const NuclideContent& n : deck.nuclides)
    if (n.name == nuclide.name)
      throw DeckEditError("the deck holds " + nuclide.name + " already (" + names_of(deck) + ")");
  const auto count = static_cast<int>(deck.nuclides.size()) + 1;
  if (count > kMaxSlots)
    throw DeckEditError("a deck holds at most " + std::to_string(kMaxSlots) +
                        " nuclides; this one has " + std::to_string(count - 1));
  const bool radon = std::any_of(deck.nuclides.begin(), deck.nuclides.end(),
                                 [](const NuclideContent& n) { return is_radon_parent(n.name); }) ||
                     is_radon_parent(nuclide.name);
  // With 46 slots and five parents this is 46 - 5 - 1 = 40: a fortieth nuclide is accepted and a
  // forty-first refused. The limit applies whether the parent is on the deck already or is the
  // nuclide being added.
  const int radon_limit = kMaxSlots - kRadonParents - 1;
  if (radon && count > radon_limit)
    throw DeckEditError("a deck with a radon parent holds at most " + std::to_string(radon_limit) +
                        " nuclides (its radon group takes the last six slots); this edit would "
                        "give " +
                        std::to_string(count));
  NuclideContent added;
  added.name = nuclide.name;
  for (const DeckField* f : nuclide_value_fields(deck.application_mode())) {
    // A value absent from the library becomes zero only on the A cards, since the amount belongs
    // to the deck; on the other cards its absence stops the edit before push_back.
    const auto it = nuclide.values.find(f->name);
    if (it != nuclide.values.end())
      added.values[std::string(f->name)] = it->second;
    else if (f->nuclide_card == NuclideCard::a_inventory ||
             f->nuclide_card == NuclideCard::a_application)
      added.values[std::string(f->name)] = 0.0f;
    else
      throw DeckEditError("the library entry of " + nuclide.name + " lacks " +
                          std::string(f->name));
  }
  deck.nuclides.push_back(std::move(added));
  set_count(deck);
}

void remove_nuclide(DeckContent& deck, std::string_view name) {
  const auto it = std::find_if(deck.nuclides.begin(), deck.nuclides.end(),
                               [&](const NuclideContent& n) { return n.name == name; });
  if (it == deck.nuclides.end())
    throw DeckEditError("the deck holds no nuclide " + std::string(name) + " (it holds " +
                        names_of(deck) + "; names are compared as written, case included)");
  if (deck.nuclides.size() == 1)
    throw DeckEditError(std::string(name) +
                        " is the deck's only nuclide; a deck holds at least one");
  deck.nuclides.erase(it);
  set_count(deck);
}

}  // namespace kem
