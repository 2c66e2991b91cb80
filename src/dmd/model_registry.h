// The DMD model registry: the names of the plant's collocation models in order of
// registration, kept for the life of the process.
#pragma once

namespace vuk::dmd {

// Empties the registry and forgets the first call, as at load (for tests).
void reset_model_registry();

}  // namespace vuk::dmd
