#pragma once
// The one unwinding of the program: a failure exit deep inside throws it and
// run() turns it into the exit code, so tests can run whole sessions in-process.

namespace dos {

struct ProgramExit {
    int code;
};

[[noreturn]] inline void exit_program(int code) { throw ProgramExit{code}; }

}  // namespace dos
