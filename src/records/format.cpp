/*
 * Turns the text of an edit-descriptor list into a flat vector of items by recursive descent. One
 * cursor moves through the text: a list parser handles the separators and hands each item to an
 * item parser, which calls the list parser again for a parenthesized group. Both return the length
 * of one pass through what they parsed, so an overlong format is refused while it is being read.
 * The constructor lays out the first pass only after the item list is complete, because the layout
 * walks those items.
 */
#include "records/format.h"

#include <cctype>
#include <stdexcept>

namespace kem::records {
namespace {

class Parser {
 public:
  Parser(std::string_view text, std::vector<FormatItem>& items) : s_(text), items_(items) {}

  // The result is the index where format reversion resumes; it stays 0, the first item, when the
  // list holds no group.
  int parse() {
    skip_blanks();
    if (!eat('(')) fail("a format starts with a left parenthesis");
    int reversion = 0;
    parse_list(/*depth=*/1, reversion);
    skip_blanks();
    if (pos_ != s_.size()) fail("text after the final right parenthesis");
    return reversion;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("format \"" + std::string(s_) + "\" at column " +
                                std::to_string(pos_ + 1) + ": " + why);
  }
  void skip_blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool eat(char c) {
    skip_blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  char peek() {
    skip_blanks();
    return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])))
                            : '\0';
  }
  bool at_digit() {
    skip_blanks();
    return pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]));
  }
  int number() {
    skip_blanks();
    if (!at_digit()) fail("a number is expected");
    long n = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      n = n * 10 + (s_[pos_] - '0');
      // Tested after each digit, so n is at most 100000 when the next one is added and the product
      // fits even a 32-bit long. 100000 itself is accepted.
      if (n > 100000) fail("number too large");
      ++pos_;
    }
    return static_cast<int>(n);
  }

  void add(FormatItem item) { items_.push_back(std::move(item)); }

  // The pass of an item repeated `repeat` times, refused beyond the bound before anything
  // of it is stored.
  long long repeated(long long repeat, long long pass) {
    // The first test bounds pass before the multiplication; with a count of at most 100000 the
    // product then fits a long long. For 100000(11X), 11X counts 12 and the group's two items make
    // it 14, so 1400000 is refused against 1048576.
    if (pass > kMaxFormatPass || repeat * pass > kMaxFormatPass)
      fail("the format takes more than " + std::to_string(kMaxFormatPass) +
           " items and characters in one pass");
    return repeat * pass;
  }
  static FormatItem make(FormatItem::Kind kind, int width = 0, int scale = 0, int repeat = 1,
                         int partner = -1) {
    FormatItem item;
    item.kind = kind;
    item.width = width;
    item.scale = scale;
    item.repeat = repeat;
    item.partner = partner;
    return item;
  }

  // Called with the cursor on the opening quote. Either quote character works, and inside the text
  // it is written twice: 'it''s' gives it's. Blanks are kept, since the characters are taken
  // without skip_blanks.
  std::string literal() {
    const char quote = s_[pos_++];
    std::string text;
    for (;;) {
      if (pos_ >= s_.size()) fail("a literal is not closed");
      const char c = s_[pos_++];
      if (c == quote) {
        if (pos_ < s_.size() && s_[pos_] == quote) {
          text += quote;
          ++pos_;
          continue;
        }
        return text;
      }
      text += c;
    }
  }

  // Parses items up to and including the right parenthesis that closes this list;
  // returns the length of one pass through them.
  long long parse_list(int depth, int& reversion) {
    bool expect_item = true;  // an item may follow (after '(' or a separator)
    long long pass = 0;
    for (;;) {
      skip_blanks();
      if (pos_ >= s_.size()) fail("a right parenthesis is missing");
      const char c = s_[pos_];
      if (c == ')') {
        ++pos_;
        return pass;
      }
      if (c == ',') {
        ++pos_;
        expect_item = true;
        continue;
      }
      // A slash separates items by itself, so A8/I5 needs no comma on either side of it.
      if (c == '/') {
        ++pos_;
        add(make(FormatItem::Kind::slash));
        pass = repeated(1, pass + 1);
        expect_item = true;
        continue;
      }
      if (!expect_item) fail("a comma is expected between items");
      // The sum is checked again after each item, so many short items are bounded just as one long
      // repeat is.
      pass = repeated(1, pass + parse_item(depth, reversion));
      // A scale factor may run straight into the descriptor it modifies (1PE11.4).
      expect_item = items_.back().kind == FormatItem::Kind::scale;
    }
  }

  // Parses one item (with its repeat count) and returns the length of its pass.
  long long parse_item(int depth, int& reversion) {
    int repeat = 1;
    bool has_count = false;
    bool negative = false;
    if (s_[pos_] == '-' || s_[pos_] == '+') {
      negative = s_[pos_] == '-';
      ++pos_;
      if (!at_digit()) fail("a digit is expected after the sign");
    }
    if (at_digit()) {
      repeat = number();
      has_count = true;
    }
    skip_blanks();
    if (pos_ >= s_.size()) fail("the format ends inside an item");
    const char c = s_[pos_];
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (negative && u != 'P') fail("a sign stands only before a scale factor");
    // Handled before the repeat count is checked: the number here is the scale factor itself, so
    // 0P is valid and -1P keeps its sign.
    if (u == 'P') {
      if (!has_count) fail("a scale factor needs its number");
      ++pos_;
      add(make(FormatItem::Kind::scale, 0, negative ? -repeat : repeat));
      return 1;
    }
    if (has_count && repeat < 1) fail("a repeat count is at least 1");
    if (u == 'X') {
      ++pos_;
      // The count becomes the width of a single item instead of repeating it: 3X is one item of
      // width 3 and counts 4 in the pass. A bare X has width 1.
      add(make(FormatItem::Kind::skip, repeat));
      return 1 + static_cast<long long>(repeat);
    }
    if (c == '/') {  // r/ : r record breaks
      ++pos_;
      const long long pass = repeated(repeat, 1);
      for (int i = 0; i < repeat; ++i) add(make(FormatItem::Kind::slash));
      return pass;
    }
    if (c == '\'' || c == '"') {
      std::string text = literal();
      // The length is checked before the repeated text is built, so a huge count costs no memory.
      // 3'ab' becomes the one item ababab and counts 1 + 6 = 7.
      const long long pass = 1 + repeated(repeat, static_cast<long long>(text.size()));
      std::string all;
      all.reserve(text.size() * static_cast<std::size_t>(repeat));
      for (int i = 0; i < repeat; ++i) all += text;
      FormatItem item = make(FormatItem::Kind::literal);
      item.text = std::move(all);
      add(std::move(item));
      return pass;
    }
    if (c == '(') {
      // The group opened here is the depth-th inside the outer parentheses.
      if (depth > kMaxGroupNesting)
        fail("groups nested more than " + std::to_string(kMaxGroupNesting) + " deep");
      ++pos_;
      // An index and not a pointer, because parsing the group's contents can reallocate the
      // vector. The partner of the opening item is filled in once the closing item has its place.
      const int begin = static_cast<int>(items_.size());
      add(make(FormatItem::Kind::group_begin, 0, 0, repeat));
      int unused = 0;
      const long long inner = parse_list(depth + 1, unused);
      const int end = static_cast<int>(items_.size());
      add(make(FormatItem::Kind::group_end, 0, 0, repeat, begin));
      items_[static_cast<std::size_t>(begin)].partner = end;
      // Only groups directly inside the outer parentheses count, and a later one overwrites an
      // earlier one. In (I5,2(A8),3(F8.2)) the items 1 and 4 open groups, and reversion resumes at
      // 4.
      if (depth == 1) reversion = begin;
      // The 2 stands for the begin and end items. In 9(2X,1P,E11.4) the contents count 3 + 1 + 1 =
      // 5, so the group counts 9 * 7 = 63.
      return repeated(repeat, inner + 2);
    }
    FormatItem item = make(FormatItem::Kind::data);
    ++pos_;
    switch (u) {
      case 'A':
        item.edit = FormatItem::Edit::A;
        if (at_digit()) {
          item.width = number();
          if (item.width < 1) fail("a field width is at least 1");
        }
        break;
      case 'I':
        item.edit = FormatItem::Edit::I;
        item.width = number();
        if (item.width < 1) fail("a field width is at least 1");
        break;
      case 'F':
      case 'E':
      case 'G':
        // The enumerators have the letters' own character values, so the upper-case letter
        // converts directly.
        item.edit = static_cast<FormatItem::Edit>(u);
        item.width = number();
        if (item.width < 1) fail("a field width is at least 1");
        if (!eat('.')) fail("a real descriptor needs its decimals (w.d)");
        item.digits = number();
        break;
      default:
        // Steps back onto the letter so that the column in the message points at it.
        --pos_;
        fail("unknown edit descriptor");
    }
    const long long pass = repeated(repeat, 1);
    // Repeated data descriptors are stored one by one, so each item takes exactly one value: 3I5
    // gives three items. Group repeats stay as counts for the walker to expand.
    for (int i = 0; i < repeat; ++i) add(item);
    return pass;
  }

  std::string_view s_;
  std::vector<FormatItem>& items_;
  std::size_t pos_ = 0;
};

}  // namespace

Format::Format(std::string_view text) : text_(text) {
  // The parser views the member text_ and not the argument, and fills items_ through a reference.
  // Both members are constructed before this body runs.
  reversion_ = Parser(text_, items_).parse();
  pass_ = lay_out_pass(*this);
}

}  // namespace kem::records
