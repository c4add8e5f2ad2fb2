#pragma once
// Windows: the console face of a window program, as tarvik.com is of
// tarvik.exe. Typed as "tarvik" in a command prompt, the .com is found
// before the .exe; it starts the .exe beside it with the same arguments, on
// this console or on the files and pipes it was given, waits for it and
// gives its exit status, so that the prompt comes back after the program's
// output and %ERRORLEVEL% is the program's.

namespace dos {

// The exit status of the .exe of the same name beside the running program;
// 1 with a message on standard error when it cannot be started.
int run_window_program_here();

}  // namespace dos
