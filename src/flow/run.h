#pragma once
// The whole program: the phases from the memory probe to the farewell line.
// Returns the exit code; failure exits unwind to it.

int run();
