#include "deck/deck_copy.h"

#include <string>
#include <string_view>

namespace kem {

void copy_deck(records::InputUnit& deck, records::OutputUnit& report) {
  static const records::Format kHeading("(5X,'** INPUT DATA AS READ IN **',/,/)");
  static const records::Format kRecord("(' ',A80)");
  report.write(kHeading, {});
  // Read as A80: a short record is padded with blanks, a longer one cut at column 80,
  // so the copy is always 81 columns wide.
  std::string_view line;
  std::string card;
  while (deck.next_line(line)) {
    card.assign(line.substr(0, 80));
    card.resize(80, ' ');
    report.write(kRecord, {std::string_view(card)});
  }
  deck.rewind();
}

}  // namespace kem
