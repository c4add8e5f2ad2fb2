// Placeholder.
#include "title/intro.h"
void Intro() {}
