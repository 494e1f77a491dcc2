// Sample results as bytes (the MPI build's messages and the parts of a split sweep): every
// outcome, output and message comes back to the bit, and a buffer that does not hold the
// results it should is refused rather than read past its end.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "sweep/result_codec.h"

namespace kem::sweep {
namespace {

SampleResult result(SampleOutcome outcome, std::vector<double> outputs, std::string message) {
  SampleResult r;
  r.outcome = outcome;
  r.outputs = std::move(outputs);
  r.message = std::move(message);
  return r;
}

TEST(SweepCodec, ResultsComeBackToTheBit) {
  const std::vector<SampleResult> results = {
      result(SampleOutcome::completed,
             {5.6982, -0.0, std::numeric_limits<double>::quiet_NaN(),
              std::numeric_limits<double>::infinity(), 4.9e-324},
             ""),
      result(SampleOutcome::fatal_stop, {},
             "GROUNDWATER VELOCITY MUST BE POSITIVE (KEM.OUT line 200)"),
      result(SampleOutcome::input_error, {}, std::string("line\nwith \0 inside", 17)),
      result(SampleOutcome::failed, {}, ""),
  };
  const std::vector<std::byte> bytes = encode_results(results);
  const std::vector<SampleResult> back = decode_results(bytes, results.size());
  ASSERT_EQ(back.size(), results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].outcome, results[i].outcome);
    EXPECT_EQ(back[i].message, results[i].message);
    ASSERT_EQ(back[i].outputs.size(), results[i].outputs.size());
    for (std::size_t o = 0; o < results[i].outputs.size(); ++o)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i].outputs[o]),
                std::bit_cast<std::uint64_t>(results[i].outputs[o]));
  }
  EXPECT_TRUE(decode_results(encode_results({}), 0).empty());
}

TEST(SweepCodec, ABufferThatDoesNotHoldItsResultsIsRefused) {
  const std::vector<SampleResult> two = {result(SampleOutcome::completed, {1.0, 2.0}, "a"),
                                         result(SampleOutcome::fatal_stop, {}, "why")};
  const std::vector<std::byte> good = encode_results(two);
  struct Row {
    int line;
    std::vector<std::byte> bytes;
    std::size_t count;
  };
  std::vector<std::byte> unknown = good;
  unknown[0] = std::byte{9};  // no such outcome
  std::vector<std::byte> huge_count = good;
  huge_count[8 + 7] = std::byte{0x7f};  // the output count of the first result
  std::vector<std::byte> extra = good;
  extra.push_back(std::byte{0});
  const Row rows[] = {
      {__LINE__, {good.begin(), good.end() - 1}, 2},
      {__LINE__, {good.begin(), good.begin() + 5}, 1},
      {__LINE__, good, 3},
      {__LINE__, good, 1},
      {__LINE__, unknown, 2},
      {__LINE__, huge_count, 2},
      {__LINE__, extra, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    EXPECT_THROW(decode_results(r.bytes, r.count), std::runtime_error);
  }
}

}  // namespace
}  // namespace kem::sweep
