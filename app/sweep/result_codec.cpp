/*
 * Writes sample results one after another as 8-byte words and raw message bytes, and reads them
 * back with every length checked. Each record is outcome, output count, outputs, message length,
 * message; two outputs and a 3-byte message take 43 bytes. The number of records is not stored, so
 * the decoder must be told it.
 */
#include "sweep/result_codec.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kem::sweep {
namespace {

// Lowest byte first by shifting, which does not depend on the host's byte order; Reader::u64()
// mirrors it.
void put_u64(std::vector<std::byte>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xffu));
}

class Reader {
 public:
  explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}
  std::uint64_t u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= static_cast<std::uint64_t>(
               std::to_integer<unsigned>(bytes_[at_ + static_cast<std::size_t>(i)]))
           << (8 * i);
    at_ += 8;
    return v;
  }
  std::string text(std::size_t size) {
    need(size);
    std::string s(size, '\0');
    std::memcpy(s.data(), bytes_.data() + at_, size);
    at_ += size;
    return s;
  }
  bool done() const { return at_ == bytes_.size(); }

 private:
  // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could for a huge
  // length read from the buffer.
  void need(std::size_t n) const {
    if (bytes_.size() - at_ < n) throw std::runtime_error("sample results: buffer ends early");
  }
  std::span<const std::byte> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<std::byte> encode_results(std::span<const SampleResult> results) {
  std::vector<std::byte> out;
  for (const SampleResult& r : results) {
    put_u64(out, static_cast<std::uint64_t>(r.outcome));
    put_u64(out, r.outputs.size());
    // The bit pattern is sent, so NaN and signed zero survive the trip.
    for (double x : r.outputs) put_u64(out, std::bit_cast<std::uint64_t>(x));
    put_u64(out, r.message.size());
    for (char c : r.message) out.push_back(static_cast<std::byte>(c));
  }
  return out;
}

std::vector<SampleResult> decode_results(std::span<const std::byte> bytes, std::size_t count) {
  Reader in(bytes);
  std::vector<SampleResult> results(count);
  for (SampleResult& r : results) {
    const std::uint64_t outcome = in.u64();
    // Relies on failed being the highest enumerator.
    if (outcome > static_cast<std::uint64_t>(SampleOutcome::failed))
      throw std::runtime_error("sample results: unknown outcome");
    r.outcome = static_cast<SampleOutcome>(outcome);
    const std::uint64_t outputs = in.u64();
    // Checked before resize(), so a corrupt count cannot ask for a huge allocation: 80 bytes hold
    // at most 10 outputs.
    if (outputs > bytes.size() / 8) throw std::runtime_error("sample results: bad output count");
    r.outputs.resize(static_cast<std::size_t>(outputs));
    for (double& x : r.outputs) x = std::bit_cast<double>(in.u64());
    r.message = in.text(static_cast<std::size_t>(in.u64()));
  }
  if (!in.done()) throw std::runtime_error("sample results: bytes left over");
  return results;
}

}  // namespace kem::sweep
