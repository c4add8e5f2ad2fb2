// Placeholder.
#include "display/panel.h"
void Clearlap(int, int) {}
void Increase(int) {}
void Step(int) {}
void Animkey(int) {}
int Increment(int, int incr) { return incr; }
