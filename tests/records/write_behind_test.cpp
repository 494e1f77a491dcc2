// Jobs written behind the run: they run one at a time and in the order they were handed
// over, a hand-over and a wait come back only once the job before has finished (so what a
// job wrote can be read after them), and a writer destroyed with a job in flight lets it
// finish first.
#include "records/write_behind.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace kem::records {
namespace {

// A job long enough that the owner would overtake it if a hand-over did not wait.
void slowly() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(WriteBehind, JobsRunOneAtATimeInTheirOrderAndAreDoneAfterAWait) {
  struct Row {
    int line;
    int jobs;
    bool wait_between;  // the owner waits after each hand-over
  };
  const Row rows[] = {
      {__LINE__, 0, false},
      {__LINE__, 1, false},
      {__LINE__, 5, false},
      {__LINE__, 5, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row at line " << row.line);
    std::vector<int> done;  // written by the jobs only, read after a wait
    std::atomic<int> running{0};
    bool overlapped = false;
    WriteBehind behind;
    for (int j = 0; j < row.jobs; ++j) {
      behind.hand_over([&, j] {
        if (running.fetch_add(1) != 0) overlapped = true;
        slowly();
        done.push_back(j);
        running.fetch_sub(1);
      });
      if (row.wait_between) {
        behind.wait();
        EXPECT_EQ(done.size(), static_cast<std::size_t>(j + 1));
      }
    }
    behind.wait();
    std::vector<int> expected;
    for (int j = 0; j < row.jobs; ++j) expected.push_back(j);
    EXPECT_EQ(done, expected);
    EXPECT_FALSE(overlapped);
  }
}

TEST(WriteBehind, ADestroyedWriterFinishesTheJobInFlight) {
  bool finished = false;
  {
    std::optional<WriteBehind> behind(std::in_place);
    behind->hand_over([&finished] {
      slowly();
      finished = true;
    });
    behind.reset();
    EXPECT_TRUE(finished);
  }
}

}  // namespace
}  // namespace kem::records
