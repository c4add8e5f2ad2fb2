// Placeholder.
#include "animation/animate.h"
int Animate(const MTRX&, const MTRX&, int X, int, int, int, int) { return X; }
