#pragma once
// The whole program: the phases from the memory probe to the farewell line,
// with the answers a direct start gives in place of their questions.
// Returns the exit code; failure exits unwind to it.

#include "flow/direct_start.h"

int run(const DirectStart& start = {});
