// A deck and its variants for soil guidelines: one nuclide alone (every other nuclide's
// inventories set to zero, so the radon of another parent goes with it), its own
// inventories scaled by one factor, each written back into its columns. The radon slots
// carry no inventory of their own: the nuclide's radon follows its inventory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kem::guidelines {

// What the model forms of a nuclide's inventory at the start of a run.
struct StartInventory {
  double inventory = 0.0;  // Bq (Bq/yr in application mode): the sum of its inventory fields
  // Initial concentration of the active layer, Bq/g: the active layer's four inventories
  // of the nuclide after the split into the active layer, summed as the annual summary
  // sums them, divided by the active layer's soil mass (kg) and by 1000 g/kg.
  double active_concentration = 0.0;
};

class GuidelineDeck {
 public:
  // The deck's text; a ToolError when the model's reader cannot read it or stops on it.
  explicit GuidelineDeck(std::string text);

  int nuclide_count() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& nuclides() const { return names_; }  // trailing blanks removed
  bool application_mode() const { return application_mode_; }
  // The deck's own inventory of nuclide n (0-based) as the model reads it.
  const StartInventory& own(int n) const { return own_[static_cast<std::size_t>(n)]; }
  const std::string& text() const { return text_; }

  // The deck with nuclide n alone and its inventory fields multiplied by `scale`. A
  // ToolError when a scaled value does not fit its field.
  std::string alone(int n, double scale) const;
  // The deck with each nuclide's inventory fields multiplied by its own scale (one per
  // nuclide, in deck order).
  std::string scaled(const std::vector<double>& scales) const;

 private:
  std::string text_;
  std::vector<std::string> lines_;
  std::string line_end_ = "\n";
  bool application_mode_ = false;
  std::vector<std::string> names_;
  std::vector<StartInventory> own_;
  // Per nuclide, the values of its inventory fields as read (six, or the rate).
  std::vector<std::vector<float>> fields_;
};

// The inventory of nuclide n (0-based) as the model's reader forms it from `deck`.
StartInventory start_inventory(std::string deck, int n);

}  // namespace kem::guidelines
