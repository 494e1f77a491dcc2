#pragma once
// The factor by which dispersion along a groundwater path corrects its plain
// exponential decay.
namespace kem {

// x: decay constant times retardation (1/yr); d: path length (m); w: water velocity
// (m/yr). Between 1 and 1000.
float dispersion_factor(float x, float d, float w);

}  // namespace kem
