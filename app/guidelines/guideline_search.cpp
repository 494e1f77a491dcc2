#include "guidelines/guideline_search.h"

#include <cmath>
#include <limits>

namespace kem::guidelines {
namespace {

struct Point {
  double scale = 0.0;
  double measure = 0.0;
};

bool meets(double measure, double target, double tolerance) {
  return std::fabs(measure - target) <= tolerance * target;
}

// Distance from the target on a log scale, so that a measure proportional to a power of
// the scale is a straight line in log(scale).
double offset(const Point& p, double target) {
  return p.measure > 0.0 ? std::log(p.measure / target) : -std::numeric_limits<double>::infinity();
}

class Search {
 public:
  Search(const Evaluate& evaluate, double target, const SearchOptions& options)
      : evaluate_(evaluate), target_(target), options_(options) {}

  SearchResult run() {
    std::optional<Point> own = at(1.0);
    if (!own) return result_;
    result_.unit_measure = own->measure;
    if (!(own->measure > 0.0)) {
      result_.status = SearchStatus::no_response;
      result_.note = "the measure is 0 with this nuclide alone";
      return result_;
    }
    if (meets(own->measure, target_, options_.tolerance) && !options_.force_search)
      return found(*own, SearchMethod::linear);
    Point low = *own;
    Point high = *own;
    if (!options_.force_search) {
      const double linear = target_ / own->measure;
      std::optional<Point> p = at(linear);
      if (!p) return result_;
      if (meets(p->measure, target_, options_.tolerance)) return found(*p, SearchMethod::linear);
      // Below the target: the larger scale is the closer low end; above: the smaller is
      // the closer high end. With both on one side, the other end is found by widening.
      const Point& small = p->scale < own->scale ? *p : *own;
      const Point& large = p->scale < own->scale ? *own : *p;
      low = large.measure < target_ ? large : small;
      high = small.measure > target_ ? small : large;
    }
    if (!bracket(low, high)) return result_;
    return refine(low, high);
  }

 private:
  std::optional<Point> at(double scale) {
    if (result_.runs >= options_.most_runs) {
      result_.status = SearchStatus::failed;
      result_.note = "no scale found within " + std::to_string(options_.most_runs) + " runs";
      return std::nullopt;
    }
    ++result_.runs;
    Evaluation e = evaluate_(scale);
    if (!e.measure || !std::isfinite(*e.measure)) {
      result_.status = SearchStatus::failed;
      result_.note = e.failure.empty() ? "the measure is not a number" : e.failure;
      return std::nullopt;
    }
    return Point{scale, *e.measure};
  }

  SearchResult found(const Point& p, SearchMethod method) {
    result_.status = SearchStatus::found;
    result_.method = method;
    result_.scale = p.scale;
    result_.measure = p.measure;
    return result_;
  }

  // Widens [low, high] until the measure lies below the target at low and above at high;
  // both start at a point already run.
  bool bracket(Point& low, Point& high) {
    while (!(high.measure > target_)) {
      const double next = high.scale * step(high);
      if (next > options_.largest_scale) return not_reached("stays below");
      std::optional<Point> p = at(next);
      if (!p) return false;
      if (meets(p->measure, target_, options_.tolerance)) return done(*p);
      if (p->measure < target_) low = *p;
      high = *p;
    }
    while (!(low.measure < target_)) {
      const double next = low.scale / step(low);
      if (next < options_.smallest_scale) return not_reached("stays above");
      std::optional<Point> p = at(next);
      if (!p) return false;
      if (meets(p->measure, target_, options_.tolerance)) return done(*p);
      if (p->measure > target_) high = *p;
      low = *p;
    }
    return true;
  }

  // The factor of a step away from p towards the target: the linear estimate, at least 2
  // and at most 1e6.
  double step(const Point& p) const {
    const double linear = p.measure > 0.0 ? std::fabs(target_ / p.measure) : 1e6;
    const double factor = linear >= 1.0 ? linear : 1.0 / linear;
    return std::fmin(std::fmax(2.0 * factor, 2.0), 1e6);
  }

  bool not_reached(const char* how) {
    result_.status = SearchStatus::not_reached;
    result_.note = std::string("the measure ") + how + " the target from scale " +
                   std::to_string(options_.smallest_scale) + " to " +
                   std::to_string(options_.largest_scale) + " of the deck's inventory";
    return false;
  }

  bool done(const Point& p) {
    found(p, SearchMethod::search);
    return false;
  }

  // False position on log(scale) against the log of the measure (Illinois: the end that
  // stays has its weight halved), falling back to bisection when the line gives nothing.
  SearchResult refine(Point low, Point high) {
    double fl = offset(low, target_);
    double fh = offset(high, target_);
    int kept = 0;  // +1: low stayed last time, -1: high stayed
    for (;;) {
      const double xl = std::log(low.scale);
      const double xh = std::log(high.scale);
      double x = 0.5 * (xl + xh);
      if (std::isfinite(fl) && std::isfinite(fh) && fh != fl) {
        const double candidate = xl - fl * (xh - xl) / (fh - fl);
        if (candidate > xl && candidate < xh) x = candidate;
      }
      std::optional<Point> p = at(std::exp(x));
      if (!p) return result_;
      if (meets(p->measure, target_, options_.tolerance)) return found(*p, SearchMethod::search);
      const double fp = offset(*p, target_);
      if (p->measure < target_) {
        low = *p;
        fl = fp;
        if (kept == -1) fh *= 0.5;
        kept = -1;
      } else {
        high = *p;
        fh = fp;
        if (kept == 1) fl *= 0.5;
        kept = 1;
      }
      if (high.scale / low.scale - 1.0 < 1e-12) {
        result_.status = SearchStatus::not_reached;
        result_.note = "the measure jumps across the target (no scale meets it to the tolerance)";
        return result_;
      }
    }
  }

  const Evaluate& evaluate_;
  double target_;
  SearchOptions options_;
  SearchResult result_;
};

}  // namespace

SearchResult find_scale(const Evaluate& evaluate, double target, const SearchOptions& options) {
  return Search(evaluate, target, options).run();
}

}  // namespace kem::guidelines
