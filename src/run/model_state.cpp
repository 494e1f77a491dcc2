#include "run/model_state.h"

namespace kem {

std::unique_ptr<ModelState> reset_model_state() {
  // Value-initialised: every array, sum and maximum is zero; the built-in constants are
  // the default member values of their structs.
  auto state = std::make_unique<ModelState>();
  for (auto& factors : state->slots.dnie_factor) factors.fill(1.0f);
  return state;
}

}  // namespace kem
