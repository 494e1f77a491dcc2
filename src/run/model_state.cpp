#include "run/model_state.h"

namespace kem {

std::unique_ptr<ModelState> reset_model_state() {
  // Value-initialised: every array, sum and maximum is zero; the built-in constants are
  // the default member values of their structs.
  return std::make_unique<ModelState>();
}

}  // namespace kem
