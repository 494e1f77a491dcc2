/*
 * Finds each nuclide's guideline by running the model with that nuclide alone at different
 * inventory scales, then judges the deck's own mixture by a sum of fractions. Worker threads take
 * nuclides by index; for each one find_scale calls a NuclideRuns object, which gets the
 * one-nuclide deck text, runs it and reads the measure. The scale found becomes an inventory again
 * through the deck text at that scale. A failed run is recorded on its nuclide and the others go
 * on. The verdict is formed only after the threads have joined.
 */
#include "guidelines/guidelines.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "cli/tool_error.h"
#include "kem/run.h"
#include "sweep/progress_bar.h"

namespace kem::guidelines {
namespace {

// One nuclide alone, run at a scale of its inventory through the library's in-memory run.
class NuclideRuns {
 public:
  // Keeps references to the deck and the options, so both must outlive this object.
  NuclideRuns(const GuidelineDeck& deck, int nuclide, const GuidelineOptions& options)
      : deck_(deck), nuclide_(nuclide), options_(options) {}

  Evaluation operator()(double scale) {
    Evaluation e;
    std::string text;
    try {
      text = deck_.alone(nuclide_, scale);
    } catch (const app::ToolError& error) {
      // A ToolError from making the deck text becomes a failed evaluation, so the search gets a
      // reason and not an exception.
      e.failure = error.what();
      return e;
    }
    RunOptions run_options;
    if (!options_.deck_directory.empty()) run_options.climate_directory = options_.deck_directory;
    const Run run = kem::run(Deck::from_text(std::move(text)), run_options);
    if (!run.completed()) {
      e.failure = "the run at " + std::to_string(scale) + " times the deck's inventory ended: " +
                  (run.stop_reason.empty() ? run.message : run.stop_reason);
      return e;
    }
    const MeasureValue v = measure_of(run, options_.measure);
    e.measure = v.value;
    // Keyed by the exact double, so year_at knows only the scales that were themselves run and
    // gives 0 for others.
    years_[scale] = v.year;
    return e;
  }

  int year_at(double scale) const {
    const auto it = years_.find(scale);
    return it == years_.end() ? 0 : it->second;
  }

 private:
  const GuidelineDeck& deck_;
  int nuclide_;
  const GuidelineOptions& options_;
  std::map<double, int> years_;
};

NuclideGuideline guideline_of(const GuidelineDeck& deck, int n, const GuidelineOptions& options) {
  NuclideGuideline g;
  g.nuclide = deck.nuclides()[static_cast<std::size_t>(n)];
  g.own = deck.own(n);
  // Written as a negation so that a NaN inventory is turned away too.
  if (!(g.own.inventory > 0.0)) {
    g.status = GuidelineStatus::no_inventory;
    g.search.note = "the deck gives it no inventory to scale";
    return g;
  }
  NuclideRuns runs(deck, n, options);
  // std::function would copy a plain functor and fill the copy's years; std::ref keeps them in
  // `runs`, where year_at reads them below.
  g.search = find_scale(std::ref(runs), options.target, options.search);
  // Set whatever the status, as long as the deck's own inventory gave a response. With 1000 Bq, a
  // target of 0.01 and a unit measure of 0.002 it is 5000 Bq.
  if (g.search.unit_measure > 0.0)
    g.linear_inventory = g.own.inventory * (options.target / g.search.unit_measure);
  switch (g.search.status) {
    case SearchStatus::found:
      g.status = GuidelineStatus::found;
      break;
    case SearchStatus::no_response:
      g.status = GuidelineStatus::no_response;
      return g;
    case SearchStatus::not_reached:
      g.status = GuidelineStatus::not_reached;
      return g;
    case SearchStatus::failed:
      g.status = GuidelineStatus::failed;
      return g;
  }
  g.guideline = start_inventory(deck.alone(n, g.search.scale), n);
  g.measure_year = runs.year_at(g.search.scale);
  g.fraction = g.guideline.inventory > 0.0 ? g.own.inventory / g.guideline.inventory : 0.0;
  return g;
}

// Only a failed nuclide withholds the verdict; the other statuses without a guideline add 0.
// Fractions of 0.25 and 0.5 sum to 0.75, which meets the target.
void summarise(GuidelineReport& report) {
  report.sum_of_fractions = 0.0;
  report.complete = true;
  for (const NuclideGuideline& g : report.nuclides) {
    report.sum_of_fractions += g.fraction;
    if (g.status == GuidelineStatus::failed) report.complete = false;
  }
  report.meets = report.complete && report.sum_of_fractions <= 1.0;
  char sum[32];
  std::snprintf(sum, sizeof sum, "%.4g", report.sum_of_fractions);
  if (!report.complete) {
    report.verdict = "no verdict: the guideline of a nuclide could not be found (see its note)";
  } else if (report.meets) {
    report.verdict = std::string("the deck's mixture meets the target (sum of fractions ") + sum +
                     ", at most 1)";
  } else {
    report.verdict = std::string("the deck's mixture exceeds the target (sum of fractions ") + sum +
                     ", above 1)";
  }
}

}  // namespace

std::string_view status_name(GuidelineStatus status) {
  switch (status) {
    case GuidelineStatus::found:
      return "found";
    case GuidelineStatus::no_inventory:
      return "no inventory";
    case GuidelineStatus::no_response:
      return "no response";
    case GuidelineStatus::not_reached:
      return "not reached";
    case GuidelineStatus::failed:
      return "failed";
  }
  return "failed";
}

GuidelineReport compute_guidelines(const std::string& deck_text, const GuidelineOptions& options) {
  // The negated comparison rejects NaN, and isfinite rejects infinity.
  if (!(options.target > 0.0) || !std::isfinite(options.target))
    throw app::ToolError("the target must be a positive number", 2);
  const GuidelineDeck deck(deck_text);
  GuidelineReport report;
  report.measure = options.measure;
  report.target = options.target;
  report.application_mode = deck.application_mode();
  const auto count = static_cast<std::size_t>(deck.nuclide_count());
  report.nuclides.resize(count);

  // Each nuclide's runs follow one another (each run's scale depends on the last); the
  // nuclides are independent and share the threads.
  std::atomic<std::size_t> next{0};
  // Guards `done` alone. The result slots need no lock: the vector already has its full size and
  // each index goes to one thread.
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t done = 0;
  const auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      NuclideGuideline g;
      try {
        g = guideline_of(deck, static_cast<int>(i), options);
      } catch (const std::exception& e) {
        // The result under construction was lost with the exception, so the name and inventory are
        // filled in again. An exception leaving a thread's function would end the program.
        g.nuclide = deck.nuclides()[i];
        g.own = deck.own(static_cast<int>(i));
        g.status = GuidelineStatus::failed;
        g.search.note = e.what();
      }
      report.nuclides[i] = std::move(g);
      {
        const std::lock_guard lock(mutex);
        ++done;
      }
      changed.notify_one();
    }
  };
  // No more threads than nuclides, but at least one; with no nuclides it returns at once.
  const int jobs = std::clamp(options.jobs, 1, std::max(1, static_cast<int>(count)));
  sweep::ProgressBar bar(static_cast<int>(count), options.progress, "kem guidelines");
  {
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(jobs));
    for (int t = 0; t < jobs; ++t) pool.emplace_back(work);
    // Declared after the pool, so it unlocks before the pool's destructor joins the threads.
    std::unique_lock lock(mutex);
    while (done < count) {
      bar.update(static_cast<int>(done));
      // Waiting releases the mutex so that workers can count; the timeout redraws the bar even
      // when no nuclide finishes.
      changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done == count; });
    }
    bar.update(static_cast<int>(done));
  }
  bar.finish();
  summarise(report);
  return report;
}

}  // namespace kem::guidelines
