// Placeholder.
#include "flow/run_state.h"
int Identifying() { return 2; }
Track Choosing(int) { return Track{"Atlanta", "atlanta", 0, 0}; }
