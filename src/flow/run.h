#pragma once
// The whole program: the phases from the memory probe to the farewell line,
// with the answers a direct start gives in place of their questions.
// Returns the exit code; failure exits unwind to it.

#include <functional>

#include "data/mtrx.h"
#include "flow/direct_start.h"

// What an editing session ended with: the tables as they were at the last
// key, also when the run was cut off there, and what they were loaded as.
struct SessionEnd {
    const Tables& tables;
    int N;
    const Track& track;
    LoadSource source;
};
// Seen by the tests and the session fuzzer; the program watches nothing.
using SessionWatch = std::function<void(const SessionEnd&)>;

int run(const DirectStart& start = {}, const SessionWatch& watch = {});
