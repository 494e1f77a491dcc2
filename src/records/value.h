#pragma once
// A value handed to a write statement: an integer, a real (single-precision reals are
// widened exactly) or a piece of text. Small and trivially copyable.
#include <cstdint>
#include <string_view>

namespace kem::records {

class Value {
 public:
  enum class Kind : std::uint8_t { integer, real, text };

  Value(int v) : kind_(Kind::integer), integer_(v) {}                   // NOLINT(runtime/explicit)
  Value(long long v) : kind_(Kind::integer), integer_(v) {}             // NOLINT
  Value(float v) : kind_(Kind::real), real_(static_cast<double>(v)) {}  // NOLINT
  Value(double v) : kind_(Kind::real), real_(v) {}                      // NOLINT
  Value(std::string_view v) : kind_(Kind::text), text_{v.data(), v.size()} {}  // NOLINT
  Value(const char* v) : Value(std::string_view(v)) {}                         // NOLINT

  Kind kind() const { return kind_; }
  long long integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return {text_.data, text_.size}; }

 private:
  Kind kind_;
  union {
    long long integer_;
    double real_;
    struct {
      const char* data;
      std::size_t size;
    } text_;
  };
};

}  // namespace kem::records

#include <span>
#include <vector>

namespace kem::records {

// A reusable list of values for write statements whose values are built in a loop (rows
// over the slots, results-file records with a tab before every value).
class ValueList {
 public:
  ValueList() { values_.reserve(64); }
  void clear() { values_.clear(); }
  void push(Value v) { values_.push_back(v); }
  // A results-file field: a tab, then the value.
  void push_tabbed(Value v) {
    values_.push_back(Value(std::string_view("\t")));
    values_.push_back(v);
  }
  std::span<const Value> span() const { return values_; }
  operator std::span<const Value>() const { return values_; }  // NOLINT

 private:
  std::vector<Value> values_;
};

}  // namespace kem::records
