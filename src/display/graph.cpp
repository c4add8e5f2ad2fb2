// Placeholder.
#include "display/graph.h"
void Drawing(const MTRX&, int, int, int, int) {}
