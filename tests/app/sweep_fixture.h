#pragma once
// A sweep's run directory for the output tests: the small site's deck, and sweep files of
// 8 and of 3 samples (sweep-8.toml, sweep-3.toml) over one input.
#include <filesystem>
#include <string>
#include <string_view>

#include "support/test_support.h"

namespace kem::test {

inline std::filesystem::path small_site_sweep_dir(std::string_view name) {
  const std::filesystem::path dir = make_run_directory(name);
  std::filesystem::copy_file(reference_case("small_site") / "KEM.INP", dir / "KEM.INP");
  for (int samples : {8, 3}) {
    write_file(dir / ("sweep-" + std::to_string(samples) + ".toml"),
               "deck = \"KEM.INP\"\nsamples = " + std::to_string(samples) +
                   "\nseed = 11\n[[input]]\nname = \"slope_length\"\n"
                   "distribution = \"uniform\"\nmin = 10\nmax = 50\n");
  }
  return dir;
}

}  // namespace kem::test
