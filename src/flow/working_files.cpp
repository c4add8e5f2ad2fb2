// Placeholder.
#include "flow/run_state.h"
std::optional<Preparation> Preparing(int, const std::string&) { return Preparation{LoadSource::LP, 10}; }
