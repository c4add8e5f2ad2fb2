// Placeholder.
#include "display/number_entry.h"
int Getnumber(char*, int, int) { return GN_ESC; }
void Ring(int) {}
void ready_signal() {}
